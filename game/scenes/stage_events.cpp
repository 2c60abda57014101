// The stage-moving events: templates and their values. Every place is in world
// units (the view is 19.2 x 10.8 around the origin; the stage rests at x 0.3,
// y 1.33 with its floor top at -3.2 and its inner walls 8 units either side).
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/animator.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/events/event_names.h"
#include "game/events/stage/hand.h"
#include "game/events/stage/panch.h"
#include "game/events/stage/panch_motion.h"
#include "game/events/stage/push_hand.h"
#include "game/events/stage/stage_change.h"
#include "game/events/stage/stage_fade.h"
#include "game/events/stage/stage_rotate.h"
#include "game/events/stage/stage_scale.h"
#include "game/events/stage/taihooon.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/run_events.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes {
namespace {
namespace st = stage;

// Drawing order: stage pieces draw at 5 and 6, the character at 20.
constexpr int kHandOrder = 12;     // hands in front of the stage they grip
constexpr int kTyphoonOrder = 18;  // behind the character, so it stays seen inside
constexpr int kFistOrder = 12;

// Outer faces of the stage at rest (walls included) and the middle of the room.
constexpr float kOuterHalf = st::kHalfWidth + st::kWallThickness;      // 8.6
constexpr float kLeftFace = st::kRestPosition.x - kOuterHalf;          // -8.3
constexpr float kRightFace = st::kRestPosition.x + kOuterHalf;         // 8.9
constexpr float kFloorBottom = st::kFloorTop - st::kSlabThickness;     // -4.0
constexpr float kRoomMidY = (st::kFloorTop + st::kCeilingBottom) / 2;  // 0.7

// A flat picture child.
GameObject& picture(GameObject& parent, const char* name, const char* sprite, glm::vec2 size, int order) {
  GameObject& o = parent.createChild(name);
  auto& r = o.addComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.size = size;
  r.sortingOrder = order;
  return o;
}

// A template whose copies appear at `at` (the spawner uses the template's own place).
Template placed(glm::vec2 at, std::string name, std::function<void(GameObject&)> build) {
  Template t{std::move(name), std::move(build)};
  t.position = {at, 0};
  return t;
}

// --- StageChange: two stone steps rise out of the floor against the walls ------
struct StageChangeValues {
  // Each step fills the floor from a wall to just short of where a wall block can
  // stand (the side pillars' faces are 4.5 units from the centre, the low slab
  // and the centre pillar are nearer the middle), so a step never lifts the
  // character into a block and crushes it.
  glm::vec2 size{2.7f, 2.4f};
  float offset = st::kHalfWidth - 2.7f / 2;  // step centres from the stage's centre, flush with the walls
  float x = st::kRestPosition.x;
  float rise = 1.4f;  // units above the floor: a jump (1.7) clears it
  float startY() const { return st::kFloorTop - size.y / 2; }  // tops flush with the floor
  float aim() const { return startY() + rise; }
};

Template stageChange() {
  const StageChangeValues at;
  return placed({at.x, at.startY()}, "StageChange", [](GameObject& o) {
    const StageChangeValues v;
    auto& e = o.addComponent<StageChange>();
    e.aim = v.aim();           // y the steps rise to
    e.returnPos = v.startY();  // y they sink back to, out of sight
    e.isNoSmake = false;       // dust rises with them
    e.parent = o;
    e.audioSource = soundSource(o, "Rumble", "stage_rumble", true);
    int side = -1;
    for (auto* smoke : {&e.SmokeEffect, &e.SmokeEffect2}) {
      const bool left = side < 0;
      GameObject& piece = stageBlock(o, left ? "StagePieceLeft" : "StagePieceRight", v.size, "stage_piece");
      piece.transform().setLocalPosition({side * v.offset, 0, 0});
      piece.setActive(true);  // it stands from the start, hidden under the floor
      piece.getComponent<SpriteRenderer>()->maskId = st::kStageMaskId;  // seen only above the floor
      // Dust at the step's open corner, where it breaks through the floor.
      FeedbackSet& f = feedbackSet(piece, left ? "SmokeLeft" : "SmokeRight", {});
      f.transform().setLocalPosition({-side * v.size.x / 2, v.size.y / 2, 0});
      auto& ps = f.gameObject().addComponent<ParticleSystem>();
      ps.sprite = "fx_dust";
      ps.loop = true;
      ps.rate = 14;  // puffs a second while it moves
      ps.burst = 4;
      ps.lifetime = 0.8f;
      ps.speed = 1.2f;
      ps.size = 0.5f;
      f.particles.push_back(ps);
      *smoke = f;
      side = 1;
    }
  });
}

// --- StageFade ------------------------------------------------------------------
Template stageFade() {
  return {"StageFade", [](GameObject& o) {
            auto& e = o.addComponent<StageFade>();
            e.audioSource = soundSource(o, "Shimmer", "stage_fade");
          }};
}

// --- StageRotate --------------------------------------------------------------------
Template stageRotate() {
  return {"StageRotate", [](GameObject& o) {
            auto& e = o.addComponent<StageRotate>();
            e.audioSource = soundSource(o, "Creak", "stage_tilt");
          }};
}

// --- StageScale: two hands squeeze the stage ------------------------------------------
struct StageScaleValues {
  glm::vec2 handSize{2.2f, 1.6f};  // the open hand, fingers forward
  float y = kRoomMidY;
  // Outer faces of the squeezed stage; each hand stops with its palm on one.
  float squeezedHalf = kOuterHalf * StageScale::kSqueezedScaleX / st::kRestScaleX;
  float Rdis() const { return st::kRestPosition.x + squeezedHalf + handSize.x / 2; }
  float Ldis() const { return st::kRestPosition.x - squeezedHalf - handSize.x / 2; }
  float Rback = 11.0f;  // just out of view
  float Lback = -11.0f;
};

Template stageScale() {
  return {"StageScale", [](GameObject& o) {
            const StageScaleValues v;
            auto& e = o.addComponent<StageScale>();
            GameObject& rh = picture(o, "RightHand", "hand_push", v.handSize, kHandOrder);
            rh.getComponent<SpriteRenderer>()->flipX = true;  // palm to the left
            rh.transform().setLocalPosition({v.Rback, v.y, 0});
            GameObject& lh = picture(o, "LeftHand", "hand_push", v.handSize, kHandOrder);
            lh.transform().setLocalPosition({v.Lback, v.y, 0});
            e.RH = rh;
            e.LH = lh;
            e.Rdis = v.Rdis();  // palms on the squeezed walls
            e.Ldis = v.Ldis();
            e.Rback = v.Rback;
            e.Lback = v.Lback;
            e.audioSource = soundSource(o, "Squeeze", "stage_squeeze");
          }};
}

// --- PushHand: one hand shoves the stage -----------------------------------------------
struct PushHandValues {
  glm::vec2 handSize{2.2f, 1.6f};
  float half = 1.1f;    // half the hand's length along its push
  float shiftX = 1.5f;  // the room's far wall stays in view (inner face at 9.8 at most)
  float shiftY = 0.9f;  // the ceiling just leaves the view; the floor stays well above -5
  float speed = 1.5f;   // seconds of the push; the hand withdraws in 0.5 s
};

Template pushHand() {
  return {"PushHand", [](GameObject& o) {
            const PushHandValues v;
            auto& e = o.addComponent<PushHand>();
            const float x0 = st::kRestPosition.x, y0 = st::kRestPosition.y;
            // Each hand starts with its fingertips on the stage, mostly out of view,
            // so it is seen before the stage moves.
            e.Pos = {{{kLeftFace - v.half, kRoomMidY},   // 0: from the left
                      {kRightFace + v.half, kRoomMidY},  // 1: from the right
                      {x0, kFloorBottom - v.half}}};     // 2: up from below
            e.Distance = {kLeftFace - v.half + v.shiftX, kRightFace + v.half - v.shiftX,
                          kFloorBottom - v.half + v.shiftY};
            e.Distance2 = {x0 + v.shiftX, x0 - v.shiftX, y0 + v.shiftY};
            e.BackDistance = {-11.5f, 12.0f, -7.0f};  // out of view
            e.speed = v.speed;
            e.hand = picture(o, "HandPicture", "hand_push", v.handSize, kHandOrder);
            e.audioSource = soundSource(o, "Impact", "stage_shove");
          }};
}

// --- Hand: a pair of hands rocks the stage ----------------------------------------------------
struct HandValues {
  glm::vec2 gripSize{1.6f, 2.0f};           // a hand reaching down, fingers curled
  float gripX = kOuterHalf;                 // each hand over one top corner of the stage
  float Distance = 4.3f;                    // the fingers curl round the ceiling's corners
  float Distance2 = 9.0f;                   // above the view
  float wide = st::kRestPosition.x + 1.0f;  // a unit each way: the room stays in view
  float wide2 = st::kRestPosition.x - 1.0f;
  float speed = 1.2f;  // seconds of coming down and of leaving
  float power = 30;    // newtons on a 1 kg character: carried along, but it can run against it (drive 60)
};

Template hand() {
  const HandValues at;
  return placed({0, at.Distance2}, "Hand", [](GameObject& o) {
    const HandValues v;
    auto& e = o.addComponent<Hand>();
    e.Distance = v.Distance;
    e.Distance2 = v.Distance2;
    e.wide = v.wide;
    e.wide2 = v.wide2;
    e.speed = v.speed;
    e.power = v.power;
    GameObject& l = picture(o, "LeftGrip", "hand_grip", v.gripSize, kHandOrder);
    l.transform().setLocalPosition({-v.gripX, 0, 0});
    GameObject& r = picture(o, "RightGrip", "hand_grip", v.gripSize, kHandOrder);
    r.transform().setLocalPosition({v.gripX, 0, 0});
    r.getComponent<SpriteRenderer>()->flipX = true;
    e.audioSource1 = soundSource(o, "Arrive", "hands_arrive");
    e.audioSource2 = soundSource(o, "Rock", "hands_rock");
    e.audios = soundSource(o, "Swing", "hand_swing");
  });
}

// --- Taihooon: the typhoon ------------------------------------------------------------------
struct TaihoooonValues {
  glm::vec2 start{-12.0f, 0.5f};   // out of view on the left: it is seen coming
  glm::vec2 lookSize{2.6f, 7.6f};  // floor to ceiling
  glm::vec2 hitSize{1.8f, 7.4f};   // the calm edge of the whirl does not lift
  float Power = 40;  // newtons up against the character's 29 of weight: a slow rise, not a launch
};

Template taihooon() {
  return placed(TaihoooonValues{}.start, "Taihooon", [](GameObject& o) {
    const TaihoooonValues v;
    auto& e = o.addComponent<Taihooon>();
    e.Power = v.Power;
    auto& box = o.addComponent<BoxCollider2D>();
    box.setSize(v.hitSize);
    box.setTrigger(true);
    auto& look = o.addComponent<SpriteRenderer>();
    look.sprite = "typhoon";
    look.size = v.lookSize;
    look.sortingOrder = kTyphoonOrder;
    e.audioSource = soundSource(o, "Gust", "typhoon_gust");
    e.audioSource2 = soundSource(o, "Roar", "typhoon_roar", true);
  });
}

// --- Panch: the rare punching fist ------------------------------------------------------------
struct PanchValues {
  glm::vec2 start{2.5f, 7.0f};  // above the view, right of the character's start
  glm::vec2 gloveSize{1.6f, 1.6f};
  glm::vec2 hitSize{1.3f, 1.3f};  // inside the picture
  float pushSpeed = 2.0f;         // units a second: five seconds from the top to the floor
  float armWidth = 0.5f, armLength = 10;
  float lowestY() const { return st::kFloorTop + hitSize.y / 2 - 0.05f; }  // just into the floor's strip
};

Template panch() {
  return placed(PanchValues{}.start, "Panch", [](GameObject& o) {
    const PanchValues v;
    o.setLayer(layerNamed(layer::Stage));  // meets the floor's strips; once down, ground to the character
    // Its own body: the fist hears the contacts of both its colliders.
    o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
    auto& box = o.addComponent<BoxCollider2D>();
    box.setSize(v.hitSize);
    box.setTrigger(true);
    // First child: the part that meets the character's "CharaWall" trigger.
    GameObject& hit = o.createChild(object::FistHit);
    hit.setLayer(layerNamed(layer::PlayerZones));
    auto& hitBox = hit.addComponent<BoxCollider2D>();
    hitBox.setSize(v.hitSize);
    hitBox.setTrigger(true);
    GameObject& arm = picture(o, "Arm", "fist_arm", {v.armWidth, v.armLength}, kFistOrder - 1);
    arm.transform().setLocalPosition({0, v.gloveSize.y / 2 + v.armLength / 2 - 0.2f, 0});
    arm.getComponent<SpriteRenderer>()->tiled = true;
    GameObject& glove = picture(o, "Glove", "fist_push", v.gloveSize, kFistOrder);
    auto& anim = o.addComponent<Animator>();
    auto& e = o.addComponent<Panch>();
    e.animator = anim;
    auto& m = o.addComponent<PanchMotion>();
    m.animator = anim;
    m.look = *glove.getComponent<SpriteRenderer>();
    m.pushSprite = "fist_push";
    m.backSprite = "fist_back";
    m.pushSpeed = v.pushSpeed;
    m.lowestY = v.lowestY();
    e.audios = soundSource(o, "Punch", "fist_punch");
    e.audios2 = soundSource(o, "Spring", "fist_spring");
  });
}

}  // namespace

void addStageEvents(EventFamilies& f) {
  f.list.push_back({stageChange(), "ステージ変化"});
  f.list.push_back({stageFade(), "ステージきえる"});
  f.list.push_back({stageRotate(), "ステージ回転"});
  f.list.push_back({stageScale(), "ステージ圧縮"});
  f.list.push_back({pushHand(), "手でドーン！"});
  f.list.push_back({hand(), "ゆらゆらハンド"});
  f.list.push_back({taihooon(), "台風接近！"});
  f.dubble.hand = hand();
  // The stage half of the ball-and-stage pair: any event here that ends by itself.
  f.dubble.stages = {stageChange(), stageFade(), stageRotate(), stageScale(), pushHand(), hand(), taihooon()};
  f.rare.insert(f.rare.begin(), panch());  // the rare timer spawns the first entry
}

}  // namespace scenes
