// The sky events: the needle sun, the night with shooting stars, the thunder
// cloud, the swelling cloud, the bird count and the egg-dropping crows, with all
// their template values. In this order: each event's values, the shared hazard
// pieces and spawned parts, the event templates (namespace sky), the night's
// field in the run scene and the list (addSkyEvents).
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/events/event_names.h"
#include "game/events/sky/bird.h"
#include "game/events/sky/cloud_thunder.h"
#include "game/events/sky/eggs.h"
#include "game/events/sky/kumo.h"
#include "game/events/sky/lifetime.h"
#include "game/events/sky/mask_rim.h"
#include "game/events/sky/moon.h"
#include "game/events/sky/sun.h"
#include "game/events/sky/sun_needle.h"
#include "game/events/sky/sun_rotate.h"
#include "game/events/sky/thunder.h"
#include "game/run/destroy_obj.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/run_items.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/sky_templates.h"
#include "game/scenes/stage_layout.h"
#include "game/scenes/ui_build.h"

using namespace qv;

namespace scenes {
namespace {

// Sorting orders: the character draws at 20, items at 30, arrows at 40.
constexpr int kBirdOrder = 36;    // birds and crows fly over items, under arrows
constexpr int kCloudOrder = 35;   // the thunder cloud hangs behind the top launcher's arrows
constexpr int kHazardOrder = 44;  // needles, bolts and eggs over arrows: a hazard is always seen
constexpr int kKumoOrder = 45;    // the swelling cloud covers arrows and birds: that is its job
constexpr int kNightOrder = 50;   // the black field covers everything but the night's own lights
constexpr int kStarOrder = 60;    // shooting stars glow over the black field
constexpr int kNightMaskId = 7;   // the black field draws outside the window of this id
constexpr float kFloorX0 = static_cast<float>(stage::kFloorMinX);

// --- needle sun --------------------------------------------------------------------
struct SunValues {
  // Above the view over the left third, the centre and the right third.
  std::array<glm::vec2, 3> positioms{{{-4.5f, 8.5f}, {0.3f, 8.5f}, {5.0f, 8.5f}}};
  float distance = 2.6f;   // the disc hangs over the room, its ring out of a jump's reach
  float distance2 = 8.5f;  // back above the view
  float speed = 2;         // seconds of sinking and of leaving
  float time = 12;         // seconds from creation to departure: 14 s of sun in all
  float faceSize = 1.8f, ringSize = 2.9f, ringRadius = 1.25f, raysSize = 3.6f;
  // The corona's spinning emitter adds a slow second stream to every face.
  float raysTurn = 2;  // degrees per frame
  float raysSpan = 3;  // seconds between its needles
};

struct NeedleValues {
  int RandomMin = stage::kFloorMinX, RandomMax = stage::kFloorMaxX;  // anywhere over the floor
  int y = -4;          // just into the floor slab: the needle sticks there and goes
  float speed = 1.8f;  // seconds of flight: about 4 to 6 units a second, a step aside avoids it
  glm::vec2 size{0.26f, 0.8f}, hit{0.14f, 0.6f};
};

// --- night ----------------------------------------------------------------------------
struct MoonValues {
  glm::vec3 start{-5.5f, 7.5f, 0};  // above the view on the left
  float goY = 3.4f;
  float BackY = 7.5f;
  float size = 1.8f;
  glm::vec3 starAt{7.8f, 5.6f, 0};  // top right, just inside the remover's bounds
  float starSize = 0.9f, starRadius = 0.28f;
  glm::vec2 window{3.6f, 3.6f};  // the lit square around the character
  float windowLift = 0.65f;      // from the feet to the middle of the body
};

// --- thunder ---------------------------------------------------------------------------
struct ThunderValues {
  glm::vec3 start{0.3f, 8, 0};
  float cloudLift = 3.7f;  // the picture hangs this far over the object: at y 1 it caps the view
  glm::vec2 cloudSize{17.0f, 3.4f};
  float ballSize = 1.1f;
  float ballLife = 3.3f;  // seconds a thunder object hangs: three bolts
  float ballDrop = 1.3f;  // its picture hangs under the score plate, where it is seen
  float boltSpeed = 9;    // units a second straight down: under a second to the floor
  glm::vec2 boltSize{0.6f, 1.4f}, boltHit{0.32f, 1.1f};
};

// --- swelling cloud ----------------------------------------------------------------------
struct KumoValues {
  glm::vec3 start{0.3f, 1.6f, 0};  // over the middle of the room, above the character's head
  float startScale = 0.3f;         // it swells in from a third of its size
  glm::vec2 size{5.2f, 3.0f};
  float alpha = 0.93f;  // shapes behind it still show through a little
};

// --- bird count ---------------------------------------------------------------------------
struct BirdValues {
  // Four flights across the sky, well over the character's jump (world coordinates).
  std::vector<glm::vec3> move1{{-11, 3.2f, 0}, {-4, 3.8f, 0}, {3, 2.9f, 0}, {11, 3.6f, 0}};
  std::vector<glm::vec3> move2{{11, 2.0f, 0}, {4, 1.3f, 0}, {-3, 2.3f, 0}, {-11, 1.6f, 0}};
  std::vector<glm::vec3> move3{{-11, 0.6f, 0}, {-5, 1.6f, 0}, {2, 0.4f, 0}, {11, 1.2f, 0}};
  std::vector<glm::vec3> move4{{11, 4.0f, 0}, {3, 3.2f, 0}, {-4, 4.1f, 0}, {-11, 3.4f, 0}};
  glm::vec2 birdSize{0.9f, 0.65f};
  // Boards over the middle of each choice zone (canvas pixels from the centre, 100 a unit):
  // left of x -1.3, between -1.3 and 2.5, right of 2.5.
  float boardLeftX = -450, boardCentreX = 60, boardRightX = 540, boardY = 40;
  glm::vec2 boardSize{300, 190};
  float boardFont = 110;
  glm::vec2 countAt{0, 330}, countSize{170, 170};
  float countFont = 110;
};

// --- crows ------------------------------------------------------------------------------------
struct EggsValues {
  std::array<float, 3> aim{-4.2f, 0.3f, 4.8f};  // the left third, the centre, the right third
  std::array<int, 3> time{2, 3, 4};             // seconds: about 3.5 to 4 units a second
  glm::vec3 crowAt{-11, 3.3f, 0};               // off the left edge, under the ceiling
  glm::vec2 crowSize{1.6f, 1.1f}, clawSize{0.28f, 0.5f};
  float clawX = 0.14f, clawY = -0.3f;
  glm::vec2 eggSize{0.5f, 0.64f};
  float eggRadius = 0.24f;
  float eggGravity = 0.5f;  // a slow fall: a second and more from the claws to the head
};

SpriteRenderer& lookOn(GameObject& o, const std::string& sprite, glm::vec2 size, int order) {
  auto& r = o.addComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.size = size;
  r.sortingOrder = order;
  return r;
}

GameObject& lookChild(GameObject& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                      int order, glm::vec3 at = glm::vec3(0)) {
  GameObject& c = parent.createChild(name);
  c.transform().setLocalPosition(at);
  lookOn(c, sprite, size, order);
  return c;
}

// A hazard part: tagged "Damage" (the only thing the character loses a heart
// to), a trigger on a kinematic body of its own.
Rigidbody2D& hazardBody(GameObject& o) {
  o.setTag(tag::Damage);
  auto& rb = o.addComponent<Rigidbody2D>();
  rb.setBodyType(BodyType2D::Kinematic);
  return rb;
}
void hazardCircle(GameObject& o, float radius) {
  auto& c = o.addComponent<CircleCollider2D>();
  c.setRadius(radius);
  c.setTrigger(true);
}
void hazardBox(GameObject& o, glm::vec2 size) {
  auto& c = o.addComponent<BoxCollider2D>();
  c.setSize(size);
  c.setTrigger(true);
}

Template shootingStar() {
  const MoonValues v;
  return {"ShootingStar",
          [v](GameObject& o) {
            hazardBody(o);
            hazardCircle(o, v.starRadius);
            lookOn(o, "shooting_star", glm::vec2(v.starSize), kStarOrder);
            o.addComponent<DestroyObj>();  // goes on the character or once off the stage
          },
          v.starAt};
}

Template thunderBolt() {
  const ThunderValues v;
  return {"ThunderBolt", [v](GameObject& o) {
            hazardBody(o).setVelocity({0, -v.boltSpeed});
            hazardBox(o, v.boltHit);
            lookOn(o, "thunder_bolt", v.boltSize, kHazardOrder);
            o.addComponent<DestroyObj>();
          }};
}

Template thunderObject() {
  const ThunderValues v;
  return {
      "Thunder", [v](GameObject& o) {
        // Harmless itself: it hangs a second before its first bolt, marking the column.
        lookChild(o, "Look", "thunder_ball", glm::vec2(v.ballSize), kHazardOrder + 2, {0, -v.ballDrop, 0});
        auto& t = o.addComponent<Thunder>();
        t.needle = thunderBolt();
        o.addComponent<Lifetime>().seconds = v.ballLife;
      }};
}

Template crow() {
  const EggsValues v;
  return {
      "Karasu",
      [v](GameObject& o) {
        // The claws come first: the crow opens its first two children at the drop.
        GameObject& l = lookChild(o, "ClawL", "crow_claw", v.clawSize, kBirdOrder, {-v.clawX, v.clawY, 0});
        l.getComponent<SpriteRenderer>()->pivot = {0.5f, 1.0f};
        GameObject& r = lookChild(o, "ClawR", "crow_claw", v.clawSize, kBirdOrder, {v.clawX, v.clawY, 0});
        r.getComponent<SpriteRenderer>()->pivot = {0.5f, 1.0f};
        r.getComponent<SpriteRenderer>()->flipX = true;
        lookChild(o, "Body", "crow", v.crowSize, kBirdOrder + 1);
      },
      v.crowAt};
}

Template egg() {
  const EggsValues v;
  return {"Egg", [v](GameObject& o) {
            o.setTag(tag::Damage);
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setGravityScale(v.eggGravity);
            rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
            hazardCircle(o, v.eggRadius);
            lookOn(o, "egg", v.eggSize, kHazardOrder);
            o.addComponent<DestroyObj>();  // it falls through the floor and out of the view
          }};
}

Template flyingBird() {
  const BirdValues v;
  return {"BirdOne", [v](GameObject& o) { lookOn(o, "bird", v.birdSize, kBirdOrder); }};
}

// One answer board: a sign over its zone with the offered count on it.
GameObject& answerBoard(GameObject& canvas, const char* name, float x, const BirdValues& v,
                        Ref<UIText>& text) {
  UIImage& img = ui::image(canvas, name, "bird_board", ui::kCentre, {x, v.boardY}, v.boardSize);
  GameObject& b = img.gameObject();
  UIText& t = ui::label(b, std::string(name) + "Text", "", ui::kCentre, {0, 14}, v.boardFont, v.boardSize);
  t.color = ui::kInk;
  text = t;
  b.setActive(false);
  return b;
}

}  // namespace

namespace sky {

Template sunNeedle() {
  const NeedleValues v;
  return {"SunNeedle", [v](GameObject& o) {
            hazardBody(o);
            hazardBox(o, v.hit);
            lookOn(o, "sun_needle", v.size, kHazardOrder);
            auto& n = o.addComponent<SunNeedle>();
            n.RandomMin = v.RandomMin;
            n.RandomMax = v.RandomMax;
            n.y = v.y;
            n.speed = v.speed;
          }};
}

Template sun() {
  const SunValues v;
  return {"Sun",
          [v](GameObject& o) {
            auto& s = o.addComponent<Sun>();
            s.positioms = v.positioms;
            s.distance = v.distance;
            s.distance2 = v.distance2;
            s.speed = v.speed;
            s.time = v.time;
            s.SunFace = {"sun_angry", "sun_sleep", "sun_normal", "sun_niconico"};
            s.needle = sunNeedle();
            // Behind the disc: the corona's rays, a slow spinning emitter.
            GameObject& rays =
                lookChild(o, object::SunRotate, "sun_rays", glm::vec2(v.raysSize), kHazardOrder - 3);
            auto& spin = rays.addComponent<SunRotate>();
            spin.r = v.raysTurn;
            spin.span = v.raysSpan;
            spin.needle = s.needle;
            // The ring of needles hurts: only a ceiling walk comes near it.
            GameObject& ring =
                lookChild(o, object::SunNeedles, "sun_ring", glm::vec2(v.ringSize), kHazardOrder - 2);
            hazardBody(ring);
            hazardCircle(ring, v.ringRadius);
            s.SunNeedles = ring;
            GameObject& face = lookChild(o, "Face", "sun_normal", glm::vec2(v.faceSize), kHazardOrder - 1);
            s.face = face.getComponent<SpriteRenderer>();
            s.audi = soundSource(o, "NeedleSound", "sun_needle");
            s.audioSource = soundSource(o, "SunSound", "sun_move");
          },
          {v.positioms[1], 0}};
}

Template moon() {
  const MoonValues v;
  return {"Moon",
          [v](GameObject& o) {
            auto& m = o.addComponent<Moon>();
            m.goY = v.goY;
            m.BackY = v.BackY;
            m.StarPrefab = shootingStar();
            lookOn(o, "moon", glm::vec2(v.size), kStarOrder + 2);
          },
          v.start};
}

Template cloudThunder() {
  const ThunderValues v;
  return {"CloudThunder",
          [v](GameObject& o) {
            auto& c = o.addComponent<CloudThunder>();
            lookChild(o, "Cloud", "thunder_cloud", v.cloudSize, kCloudOrder, {0, v.cloudLift, 0});
            c.thunder = thunderObject();
            c.gorogoro = soundSource(o, "Gorogoro", "thunder_rumble");
          },
          v.start};
}

Template kumo() {
  const KumoValues v;
  return {"Kumo",
          [v](GameObject& o) {
            o.transform().setLocalScale({v.startScale, v.startScale, 1});
            auto& k = o.addComponent<Kumo>();
            lookOn(o, "kumo", v.size, kKumoOrder).color.a = v.alpha;
            k.audioSource = soundSource(o, "KumoSound", "kumo_swell");
          },
          v.start};
}

Template bird() {
  const BirdValues v;
  return {"Bird", [v](GameObject& o) {
            auto& b = o.addComponent<Bird>();
            b.bird = flyingBird();
            b.move1 = v.move1;
            b.move2 = v.move2;
            b.move3 = v.move3;
            b.move4 = v.move4;
            GameObject& canvas = o.createChild("BirdCanvas");
            auto& cv = canvas.addComponent<Canvas>();
            cv.fitInside = true;
            cv.sortingOrder = 5;  // over the buttons, under the letters (8) and the hearts
            b.L = answerBoard(canvas, "BoardL", v.boardLeftX, v, b.textL);
            b.C = answerBoard(canvas, "BoardC", v.boardCentreX, v, b.textC);
            b.R = answerBoard(canvas, "BoardR", v.boardRightX, v, b.textR);
            UIImage& plate = ui::image(canvas, "Count", "bird_count", ui::kCentre, v.countAt, v.countSize);
            UIText& count =
                ui::label(plate.gameObject(), "CountText", "", ui::kCentre, {0, 0}, v.countFont, v.countSize);
            b.count = count;
            b.countPlate = plate.gameObject();
            plate.gameObject().setActive(false);
            b.audioSources[0] = soundSource(o, "RevealSound", "bird_reveal", true);
            b.audioSources[1] = soundSource(o, "RightSound", "bird_right");
            b.audioSources[2] = soundSource(o, "WrongSound", "bird_wrong");
            b.audioSources[3] = soundSource(o, "OpenSound", "bird_open");
            b.BaloonPrefab = items::balloon();
          }};
}

Template eggs() {
  const EggsValues v;
  return {"Eggs", [v](GameObject& o) {
            auto& e = o.addComponent<Eggs>();
            e.aim = v.aim;
            e.time = v.time;
            e.karas = crow();
            e.Yegg = egg();
            e.bal = items::present();
            e.tamago = feedbackSet(o, "TamagoFeel", {"egg_drop"});
          }};
}

}  // namespace sky

void addNightField(Scene& scene, PlayerInformation& info, GameObject& chara) {
  const MoonValues v;
  GameObject& field = scene.create(object::AllBlackField);
  auto& black = lookOn(field, "solid", stage::kViewSize * 1.3f, kNightOrder);  // a margin for camera shakes
  black.color = {0, 0, 0, 0};
  black.maskId = kNightMaskId;
  black.maskInside = false;
  field.setActive(false);
  info.AllBlackField = field;

  GameObject& mask = chara.createChild(object::CharaMask);
  mask.transform().setLocalPosition({0, v.windowLift, 0});
  auto& m = mask.addComponent<SpriteMask>();
  m.maskId = kNightMaskId;
  m.size = v.window;
  // The window is square; a rim with a round hole makes it a circle of light.
  auto& rim = lookOn(mask, "night_rim", v.window, kNightOrder);
  rim.color = {0, 0, 0, 0};
  auto& follow = mask.addComponent<MaskRim>();
  follow.field = black;
  follow.rim = rim;
  mask.setActive(false);
  info.CharaMask = mask;
}

void addSkyEvents(EventFamilies& f) {
  f.list.push_back({sky::sun(), "ハリハリ太陽"});
  f.list.push_back({sky::moon(), "流れ星の夜"});
  f.list.push_back({sky::cloudThunder(), "かみなり雲"});
  f.list.push_back({sky::kumo(), "ふくらむ雲"});
  f.list.push_back({sky::bird(), "鳥を数えろ！"});
  f.list.push_back({sky::eggs(), "カラスのたまご"});
  f.dubble.sun = sky::sun();
  f.dubble.Tamago = sky::eggs();
  f.dubble.kumo = sky::kumo();
  f.dubble.bird = sky::bird();
}

}  // namespace scenes
