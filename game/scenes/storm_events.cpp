// The arrow-storm events: the volley, the black storm, the beam hands and the
// push button, with their values.
#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/events/event_names.h"
#include "game/events/storm/arrow_all_black.h"
#include "game/events/storm/arrow_happennig.h"
#include "game/events/storm/hand_beam.h"
#include "game/events/storm/osuna_button.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/run_items.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/stage_layout.h"
#include "game/scenes/storm_templates.h"

using namespace qv;

namespace scenes {
namespace {

// --- beam hands -----------------------------------------------------------------------
// A hand points along its local +x; its beam runs from the palm across the whole view.
constexpr glm::vec2 kHandSize{1.5f, 1.0f};  // the art: 150 x 100 px
constexpr float kPalmX = 0.55f;             // where the beam leaves the hand
constexpr float kBeamLength = 24;           // longer than the view's diagonal
constexpr float kBeamWidth = 0.8f;          // drawn beam; the hit box is a little inside it
constexpr float kBeamHitWidth = 0.6f;
constexpr int kHandOrder = 45;                    // over arrows (40)
constexpr float kOffTop = 7.2f, kTopEdge = 4.6f;  // top hands slide from above the view onto the ceiling
constexpr float kOffBottom = -7.2f, kBottomEdge = -5.0f;  // bottom hands: from under the floor
constexpr float kOffSide = 11.5f, kSideEdge = 9.0f;       // side hands: from beyond the view
const std::vector<std::string> kHandLooks{"hand_pink", "hand_mint", "hand_lilac"};

struct Place {
  glm::vec2 from;
  int dir;  // degrees: 0 faces right, 180 left, -90 down, 90 up
  glm::vec2 to;
};
Place fromTop(float x) { return {{x, kOffTop}, -90, {x, kTopEdge}}; }
Place fromBottom(float x) { return {{x, kOffBottom}, 90, {x, kBottomEdge}}; }
Place fromLeft(float y, int dir = 0) { return {{-kOffSide, y}, dir, {-kSideEdge, y}}; }
Place fromRight(float y, int dir = 180) { return {{kOffSide, y}, dir, {kSideEdge, y}}; }

// Set 1: columns from above, 2.4 or more apart: a standing character steps
// between two. None under the score plate, which would hide its hand.
const std::vector<Place> kSet1{fromTop(-6.4f), fromTop(-4.0f), fromTop(2.6f), fromTop(5.0f), fromTop(7.4f)};
// Set 2 (three hands): rows from the sides, all above a standing character's
// head (-1.9); a jump or a wall cling is what they catch.
const std::vector<Place> kSet2{fromLeft(-0.8f), fromRight(1.2f), fromLeft(3.2f), fromRight(2.2f)};
// Set 3: columns from under the floor and two diagonals from the top corners.
const std::vector<Place> kSet3{fromBottom(-5.0f),
                               fromBottom(-1.6f),
                               fromBottom(2.2f),
                               fromBottom(5.6f),
                               {{-kOffSide, kOffTop}, -30, {-kSideEdge, kTopEdge}},
                               {{kOffSide, kOffTop}, 210, {kSideEdge, kTopEdge}}};
// Set 4, the barrage: a sweep of columns from left to right, 2 units apart;
// between two beams there is room for the character.
const std::vector<Place> kSet4{fromTop(-6.6f), fromTop(-4.6f), fromTop(-2.6f), fromTop(-0.6f),
                               fromTop(1.4f),  fromTop(3.4f),  fromTop(5.4f),  fromTop(7.4f)};

void fillSet(const std::vector<Place>& set, std::vector<glm::vec2>& pos, std::vector<int>& dir,
             std::vector<glm::vec2>& mov) {
  for (const Place& p : set) {
    pos.push_back(p.from);
    dir.push_back(p.dir);
    mov.push_back(p.to);
  }
}

Template hand() {
  return {"BeamHand", [](GameObject& o) {
            auto& h = o.addComponent<HandBeam>();
            h.isHand = true;
            auto& look = o.addComponent<SpriteRenderer>();
            look.sprite = kHandLooks.front();
            look.size = kHandSize;
            look.sortingOrder = kHandOrder;
            h.look = look;

            // The warning: a faint line along the beam's path while the hand charges.
            GameObject& aim = o.createChild("AimLine");
            aim.transform().setLocalPosition({kPalmX, 0, 0});
            auto& line = aim.addComponent<SpriteRenderer>();
            line.sprite = "beam_aim";
            line.size = {kBeamLength, kBeamWidth};
            line.pivot = {0.0f, 0.5f};
            line.sortingOrder = kHandOrder - 2;
            aim.setActive(false);
            h.aimLine = aim;

            // The beam: drawn while it fires; the hit box is the only part that hurts.
            GameObject& beam = o.createChild("Beam");
            beam.setTag(tag::Damage);
            beam.transform().setLocalPosition({kPalmX, 0, 0});
            beam.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            auto& box = beam.addComponent<BoxCollider2D>();
            box.setSize({kBeamLength, kBeamHitWidth});
            box.setOffset({kBeamLength / 2, 0});
            box.setTrigger(true);
            h.hitBox = box;
            GameObject& ray = beam.createChild("Ray");
            auto& rayLook = ray.addComponent<SpriteRenderer>();
            rayLook.sprite = "beam_ray";
            rayLook.size = {kBeamLength, kBeamWidth};
            rayLook.pivot = {0.0f, 0.5f};
            rayLook.sortingOrder = kHandOrder - 1;
            h.beamLook = ray;

            // The particle role: the palm's sparks; when they stop, the hit box is off.
            GameObject& sparks = o.createChild("BeamSparks");
            sparks.transform().setLocalPosition({kPalmX, 0, 0});
            auto& ps = sparks.addComponent<ParticleSystem>();
            ps.sprite = "fx_spark";
            ps.duration = 0.6f;  // as long as the beam
            ps.rate = 40;
            ps.lifetime = 0.25f;
            ps.speed = 3;
            auto& role = sparks.addComponent<HandBeam>();
            role.isParticle = true;
            role.particle = ps;
            role.hitBox = box;

            auto& feel = o.addComponent<FeedbackSet>();
            feel.sounds = {"beam"};
            feel.shake = {0.3f, 0.08f};
            feel.particles.push_back(ps);
            h.feel = feel;
            h.charge = soundSource(o, "Charge", "beam_charge");
          }};
}

void fillHands(HandBeam& h) {
  h.handColors = kHandLooks;
  h.handPrefab = hand();
  fillSet(kSet1, h.HandPositions, h.handDirections, h.HandMovePos);
  fillSet(kSet2, h.HandPositions2, h.handDirections2, h.HandMovePos2);
  fillSet(kSet3, h.HandPositions3, h.handDirections3, h.HandMovePos3);
  fillSet(kSet4, h.HandPositions4, h.handDirections4, h.HandMovePos4);
}

// --- push button ------------------------------------------------------------------------
constexpr glm::vec3 kButtonAt{-3.4f, stage::kFloorTop, 0};  // on the floor, left of the centre
constexpr glm::vec2 kButtonSize{1.3f, 1.0f};                // the art: 130 x 100 px
constexpr glm::vec2 kPressBox{1.0f, 0.6f};                  // the cap and its base
constexpr glm::vec2 kCapSize{1.2f, 0.3f};                   // the pressed button: a low step

}  // namespace

namespace storm {

Template arrowHappennig() {
  return {"ArrowHappennig", [](GameObject& o) {
            auto& a = o.addComponent<ArrowHappennig>();
            if (GameObject* g = engine().find(object::ArrowGeneratorEvent))
              if (auto* gen = g->getComponent<ArrowGenerator>()) a.eveGene = *gen;
            a.isDebug = false;  // play draws kind and side
            a.debugNum = 0;
          }};
}

Template arrowAllBlack() {
  return {"ArrowAllBlack", [](GameObject& o) {
            auto& a = o.addComponent<ArrowAllBlack>();
            a.audioSource = soundSource(o, "StormSound", "storm");
          }};
}

Template handBeam() {
  return {"HandBeam", [](GameObject& o) {
            auto& h = o.addComponent<HandBeam>();
            h.isManager = true;
            fillHands(h);
          }};
}

Template beamBarrage() {
  return {"BeamBarrage", [](GameObject& o) { fillHands(o.addComponent<HandBeam>()); }};
}

Template osunaButton(const OsunaFollowUps& f) {
  return {"OsunaButton",
          [f](GameObject& o) {
            auto& b = o.addComponent<OsunaButton>();
            o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            auto& press = o.addComponent<BoxCollider2D>();
            press.setSize(kPressBox);
            press.setOffset({0, kPressBox.y / 2});
            press.setTrigger(true);

            GameObject& body = o.createChild("ButtonBody");
            auto& look = body.addComponent<SpriteRenderer>();
            look.sprite = "osuna_button";
            look.size = kButtonSize;
            look.pivot = {0.5f, 0.0f};  // stands on the floor
            look.sortingOrder = 15;     // behind the character (20)
            b.parent = body;
            b.sp = "osuna_button_pressed";

            // Pressed, the button is a low step the character stands on and jumps from.
            GameObject& cap = o.createChild("AfterWall");
            cap.setLayer(layerNamed(layer::Stage));
            cap.transform().setLocalPosition({0, kCapSize.y / 2, 0});
            auto& capBox = cap.addComponent<BoxCollider2D>();
            capBox.setSize(kCapSize);
            capBox.setFriction(0.4f);
            b.AfterWall = capBox;
            GameObject& top = cap.createChild("Top");
            top.setTag(tag::Ground);
            top.setLayer(layerNamed(layer::Stage));
            top.transform().setLocalPosition(
                {0, kCapSize.y / 2 + (stage::kStripDepth - stage::kStripOverlap) / 2, 0});
            auto& topBox = top.addComponent<BoxCollider2D>();
            topBox.setSize({kCapSize.x, stage::kStripDepth + stage::kStripOverlap});
            topBox.setTrigger(true);

            auto& alarm = soundSource(o, "Alarm", "alarm", true);
            b.audioSource = alarm;
            b.auc = "fanfare";
            b.poti = soundSource(o, "Poti", "button_click");
            b.shoes = f.shoes;
            b.ball = f.ball;
            b.bomb = f.bomb;
            b.beam = beamBarrage();
            b.baloon = items::balloon();  // placed at the top edge, it floats down through the stage and away
          },
          kButtonAt};
}

}  // namespace storm

void addStormEvents(EventFamilies& f) {
  f.list.push_back({storm::arrowHappennig(), "いっせい発射"});
  f.list.push_back({storm::arrowAllBlack(), "まっくろ矢"});
  f.list.push_back({storm::handBeam(), "ビームの手"});
  // The push button's shoes, balls and bombs come from the ground family.
  f.list.push_back({storm::osunaButton({shoesEvent(), ballEvent(), bombEvent()}), "おすなよ！"});
}

}  // namespace scenes
