// The ground family: bombs, the shoe, bouncing balls, cars, needles from below,
// the spiked ball and the chase, with the decoy, the fire and the extra floor
// they use. Heights are world units against the stage at rest (floor top -3.2,
// ceiling underside 4.6, inner walls at x -7.7 and 8.3).
// In this order: shared pieces, each family's values, their templates, the
// pieces placed in the run scene (addGroundPieces) and the list (addGroundEvents).
#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/events/event_names.h"
#include "game/events/ground/ball_manager.h"
#include "game/events/ground/bomb_manager.h"
#include "game/events/ground/car_manager.h"
#include "game/events/ground/down_attack.h"
#include "game/events/ground/fire_manager.h"
#include "game/events/ground/hari_dama.h"
#include "game/events/ground/kakasi_manager.h"
#include "game/events/ground/kicked_ball.h"
#include "game/events/ground/pakupaku_man.h"
#include "game/events/ground/shoes.h"
#include "game/run/charactor_controller.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/run_events.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/stage_layout.h"

using namespace qv;
namespace st = scenes::stage;

namespace scenes {
namespace {

constexpr int kHazardOrder = 15;  // over the stage (5), under the character (20)
constexpr int kUnderStage = 4;    // behind the floor and ceiling slabs: what comes through them

// --- shared pieces ------------------------------------------------------------------

SpriteRenderer& look(GameObject& o, const char* sprite, glm::vec2 size, int order = kHazardOrder) {
  auto& r = o.addComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.size = size;
  r.sortingOrder = order;
  return r;
}

// A body moved by tweens only: its triggers meet the character, nothing pushes it.
void tweenedBody(GameObject& o) { o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic); }

// A trigger child tagged "Damage": the only way any of these hazards hurts.
template <class Shape>
Shape& damageArea(GameObject& parent, const char* name = "Damage") {
  GameObject& d = parent.createChild(name);
  d.setTag(tag::Damage);
  auto& c = d.addComponent<Shape>();
  c.setTrigger(true);
  return c;
}

// --- bombs --------------------------------------------------------------------------
struct BombValues {
  // Eight places over the floor, 2 units apart: six are drawn per event.
  std::vector<float> BombPosX{-6.5f, -4.5f, -2.5f, -0.5f, 1.5f, 3.5f, 5.5f, 7.5f};
  float BombPosY = 4.0f;     // just under the ceiling: seen from the moment it drops
  float radius = 0.4f;       // the bomb's body
  float blastRadius = 1.2f;  // the blast: a run of a third of a second gets clear during the fuse
  float mass = 1;
};

Template bomb(const BombValues& v) {
  return {"Bomb", [v](GameObject& o) {
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setMass(v.mass);
            auto& body = o.addComponent<CircleCollider2D>();
            body.setRadius(v.radius);
            body.setBounciness(0.1f);
            body.setFriction(0.8f);
            // The blast's outline, a plain trigger: the bomb rests on nothing once it bursts.
            auto& outline = o.addComponent<CircleCollider2D>();
            outline.setRadius(v.blastRadius);
            outline.setTrigger(true);
            outline.setEnabled(false);
            auto& pic = look(o, "bomb", {1.0f, 1.0f});
            auto& blast = damageArea<CircleCollider2D>(o, "Blast");
            blast.setRadius(v.blastRadius);
            blast.setEnabled(false);
            auto& blastPic = look(blast.gameObject(), "bomb_blast", glm::vec2(2 * v.blastRadius + 0.4f), 45);
            blastPic.setEnabled(false);
            auto& puff = o.createChild("BlastSmoke").addComponent<ParticleSystem>();
            puff.sprite = "fx_dust";
            puff.burst = 14;
            puff.speed = 3;
            puff.lifetime = 0.6f;
            puff.size = 0.6f;
            FeedbackSet& crash = feedbackSet(o, "CrashFeel", {"explosion"}, {0.3f, 0.15f});
            crash.particles.push_back(puff);

            auto& b = o.addComponent<BombManager>();
            b.isManager = false;
            b.rg2d = rb;
            b.coll2D = body;
            b.coll = outline;
            b.look = pic;
            b.DamageCol = blast;
            b.blastLook = blastPic;
            b.crashFeel = crash;
          }};
}

// --- the shoe -----------------------------------------------------------------------
struct ShoeValues {
  glm::vec3 start{-11.5f, st::kFloorTop + 0.8f, 0};  // off the left edge, sole on the floor
  glm::vec2 aim{11.5f, st::kFloorTop + 0.8f};        // off the right edge
  float Jump = 3;     // each hop lifts the sole 3 units: room to stand under its arc
  int JumpCount = 5;  // 4.6 units a hop
  float time = 7.5f;  // 1.5 s a hop, in step with the stomps
  glm::vec2 size{2.0f, 1.6f};
};

// --- bouncing balls ------------------------------------------------------------------
struct BallValues {
  std::vector<glm::vec2> setPositions{{-5.0f, 2.5f}, {4.0f, 2.5f}};  // high in the room, apart
  float radius = 0.5f;
  float mass = 2.5f;    // the push of 530 for one step: about 4.2 units/s each way
  float velLimitX = 6;  // caps of the rightward and upward speed, units/s
  float velLimitY = 9;  // bounces no higher than about 4 units: room to run under
};

// --- cars -----------------------------------------------------------------------------
struct CarValues {
  float span = 3;                                    // seconds between cars
  glm::vec2 StartPos{-12.0f, st::kFloorTop + 0.6f};  // off the left edge, wheels on the floor
  float aimX = 12;                                   // off the right edge
  float time = 4;                                    // seconds across: about 6 units/s, 9 at the middle
  glm::vec2 size{2.4f, 1.2f};                        // low enough to jump over
};

// --- needles ----------------------------------------------------------------------------
struct NeedleValues {
  std::vector<float> positionsX{-6.5f, -5.0f, -3.5f, -2.0f, -0.5f, 1.0f, 2.5f, 4.0f, 5.5f, 7.0f};
  glm::vec2 size{0.6f, 3.6f};  // at rest (y -5) the tip is level with the floor
};

// --- spiked ball ---------------------------------------------------------------------------
struct HariValues {
  // Round the room, clockwise from the top-left corner: along the ceiling, down
  // the right wall, back along the floor, up the left wall.
  std::array<float, 4> Aims{7.7f, st::kFloorTop + 0.6f, -7.1f, st::kCeilingBottom - 0.6f};
  float time1 = 1.8f;  // each crossing
  float time2 = 1.0f;  // each wall
  float radius = 0.6f;
};

// --- the chase ----------------------------------------------------------------------------
struct ChaseValues {
  glm::vec3 start{-13.0f, st::kFloorTop + 0.65f, 0};  // off the left edge, on the extra floor
  glm::vec2 size{1.3f, 1.3f};                         // low enough to jump over
  float chaseTime = 16;                               // seconds of the chase
  float returnTime = 5;                               // then time to walk back between the walls
  float stageMinX = st::kRestPosition.x - st::kHalfWidth + 0.4f;
  float stageMaxX = st::kRestPosition.x + st::kHalfWidth - 0.4f;
  // The extra floor: the stage's floor level, one view wider each way, with end walls.
  float floorLeft = -16, floorRight = 17;
};

// --- decoy ----------------------------------------------------------------------------------
constexpr int kKakasiSeconds = 10;
constexpr glm::vec2 kKakasiSize{1.5f, 3.0f};

// ---------------------------------------------------------------------------------------------

Template shoes(const ShoeValues& v) {
  Template t{"Shoes", [v](GameObject& o) {
               tweenedBody(o);
               look(o, "shoe_red", v.size);
               damageArea<BoxCollider2D>(o).setSize(v.size * glm::vec2(0.85f, 0.8f));
               auto& s = o.addComponent<Shoes>();
               s.aim = v.aim;
               s.Jump = v.Jump;
               s.JumpCount = v.JumpCount;
               s.time = v.time;
               s.shoes = {"shoe_red", "shoe_blue"};
               s.audioSource = soundSource(o, "StompSound", "stomp");
             }};
  t.position = v.start;
  return t;
}

Template ball(const BallValues& v) {
  return {"Ball", [v](GameObject& o) {
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setMass(v.mass);
            auto& body = o.addComponent<CircleCollider2D>();
            body.setRadius(v.radius);
            body.setBounciness(1);
            body.setFriction(0);
            look(o, "ball", glm::vec2(2 * v.radius));
            // Harmless until its first bounce: a ball that appears hurts nobody at once.
            auto& hurt = damageArea<CircleCollider2D>(o);
            hurt.setRadius(v.radius * 0.9f);
            hurt.gameObject().setActive(false);
            auto& b = o.addComponent<ballManager>();
            b.isBall = true;
            b.col2 = hurt.gameObject();
            b.audioSource = soundSource(o, "BounceSound", "bounce");
            auto& k = o.addComponent<BallManager>();
            k.rg2d = rb;
            k.velLimitX = v.velLimitX;
            k.velLimitY = v.velLimitY;
          }};
}

Template car(const CarValues& v) {
  return {"Car", [v](GameObject& o) {
            tweenedBody(o);
            look(o, "car", v.size);
            auto& hurt = damageArea<BoxCollider2D>(o);
            hurt.setSize(v.size * glm::vec2(0.9f, 0.75f));
            hurt.setOffset({0, -0.1f});
            auto& horn = o.addComponent<AudioSource>();
            horn.clip = "car";
            horn.playOnAwake = true;  // each car sounds its horn as it sets off
            auto& c = o.addComponent<Car>();
            c.aimX = v.aimX;
            c.time = v.time;
          }};
}

Template carEvent(const CarValues& v) {
  return {"CarManager", [v](GameObject& o) {
            auto& m = o.addComponent<CarManager>();
            m.span = v.span;
            m.StartPos = v.StartPos;
            m.car = car(v);
          }};
}

Template needle(const NeedleValues& v) {
  return {"Needle", [v](GameObject& o) {
            tweenedBody(o);
            auto& r = look(o, "needle", v.size, kUnderStage);
            r.maskId = st::kStageMaskId;  // what is under the floor stays hidden
            damageArea<BoxCollider2D>(o).setSize({v.size.x * 0.6f, v.size.y * 0.95f});
          }};
}

Template downAttack(const NeedleValues& v) {
  return {"DownAttack", [v](GameObject& o) {
            auto& d = o.addComponent<DownAttack>();
            d.positionsX = v.positionsX;
            d.NeedlePrefab = needle(v);
            GameObject& at = o.createChild("NeedleSmoke");
            auto& puff = at.addComponent<ParticleSystem>();
            puff.sprite = "fx_dust";
            puff.burst = 12;
            puff.speed = 1.2f;
            puff.lifetime = 0.8f;  // as long as the warning
            puff.size = 0.7f;
            puff.gravity = 2;
            FeedbackSet& smoke = feedbackSet(at, "SmokeFeel", {"rumble"});
            smoke.particles.push_back(puff);
            d.smoke = smoke;
            d.smokePos = at;
            d.audioSource = soundSource(o, "ThrustSound", "needle");
          }};
}

Template hariBall(const HariValues& v) {
  Template t{"Hari", [v](GameObject& o) {
               tweenedBody(o);
               // Behind the ceiling slab: it slips away through it at the end.
               look(o, "hari_dama", glm::vec2(2 * v.radius), kUnderStage);
               damageArea<CircleCollider2D>(o).setRadius(v.radius * 0.85f);
               auto& h = o.addComponent<HariDama>();
               h.isManager = false;
               h.Aims = v.Aims;
               h.time1 = v.time1;
               h.time2 = v.time2;
               auto& roll = o.addComponent<AudioSource>();
               roll.clip = "roll";
               roll.loop = true;
               roll.playOnAwake = true;
             }};
  // The end of leg 4: the circuit closes on itself.
  t.position = {v.Aims[2], v.Aims[3], 0};
  return t;
}

Template hariDama(const HariValues& v) {
  return {"HariDama", [v](GameObject& o) {
            auto& h = o.addComponent<HariDama>();
            h.isManager = true;
            h.Hari = hariBall(v);
          }};
}

Template chaser(const ChaseValues& v) {
  Template t{"PakuPakuMan", [v](GameObject& o) {
               auto& rb = o.addComponent<Rigidbody2D>();
               rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
               auto& body = o.addComponent<BoxCollider2D>();
               body.setSize(v.size);
               body.setFriction(0);
               body.setBounciness(1);  // turns back at the extra floor's ends and comes again
               look(o, "pakupaku", v.size + glm::vec2(0.2f));
               damageArea<BoxCollider2D>(o).setSize(v.size * 0.8f);
               auto& chomp = o.addComponent<AudioSource>();
               chomp.clip = "chomp";
               chomp.loop = true;
               chomp.playOnAwake = true;
             }};
  t.position = v.start;
  return t;
}

Template pakupakuMan(const ChaseValues& v) {
  return {"PakupakuMan", [v](GameObject& o) {
            auto& p = o.addComponent<PakupakuMan>();
            p.PakuPakuMan = chaser(v);
            p.chaseTime = v.chaseTime;
            p.returnTime = v.returnTime;
            p.stageMinX = v.stageMinX;
            p.stageMaxX = v.stageMaxX;
          }};
}

}  // namespace

Template bombEvent() {
  const BombValues v;
  return {"BombManager", [v](GameObject& o) {
            auto& b = o.addComponent<BombManager>();
            b.isManager = true;
            b.Bomb = bomb(v);
            b.BombPosX = v.BombPosX;
            b.BombPosY = v.BombPosY;
            b.audioSource = soundSource(o, "DropSound", "bomb_drop");
          }};
}

Template shoesEvent() { return shoes(ShoeValues{}); }

Template groundBall() { return ball(BallValues{}); }

Template ballEvent() {
  const BallValues v;
  return {"ballManager", [v](GameObject& o) {
            auto& b = o.addComponent<ballManager>();
            b.isBall = false;
            b.setPositions = v.setPositions;
            b.ballPrefab = ball(v);
          }};
}

Template kakasiDecoy() {
  return {"KakasiManager", [](GameObject& o) {
            o.setName(object::Kakasi);
            auto& r = look(o, "kakasi", kKakasiSize, 18);
            // Its place (x, -1) is its chest: the pole reaches down to the floor.
            r.pivot = {0.5f, (KakasiManager::kY - st::kFloorTop) / kKakasiSize.y};
            o.addComponent<KakasiManager>().time = kKakasiSeconds;
          }};
}

Template fire() {
  return {"FireManager", [](GameObject& f) {
            f.setTag(tag::Damage);
            f.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            auto& box = f.addComponent<BoxCollider2D>();
            box.setSize({0.8f, 0.6f});  // a small patch the character must jump
            box.setOffset({0, 0.3f});
            box.setTrigger(true);
            auto& r = look(f, "fire", {0.8f, 0.8f}, 38);
            r.pivot = {0.5f, 0.0f};
            auto& s = f.addComponent<AudioSource>();
            s.clip = "fire";
            s.playOnAwake = true;
            f.addComponent<FireManager>();
          }};
}

void addGroundPieces(Scene& scene, PlayerInformation& info) {
  const ChaseValues v;
  // The extra floor continues the stage's floor both ways, closed by end walls.
  GameObject& ex = scene.create(object::ExLoad);
  const float slab = st::kSlabThickness, wide = v.floorRight - v.floorLeft;
  GameObject& floor = stageBlock(ex, "ExFloor", {wide, slab}, "stage_floor");
  floor.transform().setLocalPosition({(v.floorLeft + v.floorRight) / 2, st::kFloorTop - slab / 2, 0});
  // The end walls reach into the floor slab and above the ceiling line, so their
  // floor and ceiling strips lie where no one stands: only the faces are met.
  const float wallBottom = st::kFloorTop - slab, wallTop = st::kCeilingBottom + slab;
  for (float x : {v.floorLeft - st::kWallThickness / 2, v.floorRight + st::kWallThickness / 2}) {
    GameObject& end = stageBlock(ex, "ExEnd", {st::kWallThickness, wallTop - wallBottom}, "stage_wall");
    end.transform().setLocalPosition({x, (wallBottom + wallTop) / 2, 0});
    end.setActive(true);
  }
  floor.setActive(true);
  ex.setActive(false);
  info.ExLoad = ex;

  if (GameObject* chara = info.NowPlayer.get())
    if (auto* c = chara->getComponent<CharactorController>()) c->kakasi = kakasiDecoy();
}

void addGroundEvents(EventFamilies& f) {
  f.list.push_back({bombEvent(), "ばくだん落下"});
  f.list.push_back({shoesEvent(), "くつがくる！"});
  f.list.push_back({ballEvent(), "ボールだ！"});
  f.list.push_back({carEvent(CarValues{}), "くるまに注意"});
  f.list.push_back({downAttack(NeedleValues{}), "下からトゲ！"});
  f.list.push_back({hariDama(HariValues{}), "トゲボール"});
  f.list.push_back({pakupakuMan(ChaseValues{}), "にげろ！"});
  f.dubble.Ball = ballEvent();
  f.dubble.Bomb = bombEvent();
}

}  // namespace scenes
