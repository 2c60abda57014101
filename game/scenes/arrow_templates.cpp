#include "game/scenes/arrow_templates.h"

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_effects.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/blue_arrow.h"
#include "game/arrows/brack_arrow.h"
#include "game/arrows/damage_manager.h"
#include "game/arrows/fire_arrow.h"
#include "game/arrows/green_arrow.h"
#include "game/arrows/particle_manager.h"
#include "game/arrows/rare_arrow.h"
#include "game/arrows/red_arrow.h"
#include "game/arrows/yellow_arrows.h"
#include "game/run/kaihi_check.h"
#include "game/run/kaihi_word_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes::arrows {
namespace {

// --- shared shape ----------------------------------------------------------------
constexpr glm::vec2 kSpriteSize{1.6f, 0.4f};  // the art: 160 x 40 px, pointing right
constexpr glm::vec2 kHitSize{0.3f, 1.4f};     // damage box, nose-up in local space, a bit inside the art
constexpr int kArrowOrder = 40;               // above the stage (5) and the character (20)

// Top aims span the whole floor (the stage's inner room is x -7.7..8.3, y -3.2..4.6).
constexpr int kAimMinX = stage::kFloorMinX, kAimMaxX = stage::kFloorMaxX;

struct Parts {
  Rigidbody2D* rb = nullptr;
  BoxCollider2D* body = nullptr;  // the root's collider: the damage box, or the yellow arrow's bounce box
  BoxCollider2D* hit = nullptr;   // the damage box, switched off by a burst
  GameObject* damageObj = nullptr;
  SpriteRenderer* look = nullptr;
  GameObject* lookObj = nullptr;
  KaihiCheck* sensor = nullptr;
};

// A body-less kinematic arrow whose colliders follow it: the sprite child is
// turned so the art's nose lies along the arrow's up axis.
KaihiCheck& addSensor(GameObject& arrow) {
  GameObject& s = arrow.createChild(object::KaihiCheck);
  s.setLayer(qv::layerNamed(layer::KaihiSensor));  // also meets the pickup trigger
  // Its own body keeps the sensor's contacts apart from the arrow's.
  s.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  auto& box = s.addComponent<BoxCollider2D>();
  box.setSize(kHitSize);
  box.setTrigger(true);
  return s.addComponent<KaihiCheck>();
}

void addBurst(GameObject& arrow, GameObject& holder, Parts& p, ArrowEffects::EffectType type) {
  GameObject& burst = holder.createChild("Burst");
  auto& ps = burst.addComponent<ParticleSystem>();
  ps.sprite = "fx_spark";
  ps.burst = 16;
  ps.duration = 0.3f;
  burst.addComponent<ParticleManager>().Arrow = arrow;
  auto& feel = burst.addComponent<FeedbackSet>();
  feel.particles.push_back(ps);
  auto& fx = holder.addComponent<ArrowEffects>();
  fx.rg2d = p.rb;
  fx.collid = p.hit;
  fx.ExposeEffect = feel;
  fx.sprite = p.look;
  fx.effectType = type;
}

struct BodyOptions {
  bool sensor = true;       // carries a near-miss sensor
  bool glide = false;       // tween-driven: a burst kills its tweens instead of stopping its body
  bool damagePart = false;  // the damage box is a child with a body of its own; the root's box only bounces
};

BoxCollider2D& triggerBox(GameObject& o) {
  auto& box = o.addComponent<BoxCollider2D>();
  box.setSize(kHitSize);
  box.setTrigger(true);
  return box;
}

// Every arrow's parts: a kinematic body with a trigger box, the drawn child, the
// sensor and the burst a special move's ball sets off.
Parts arrowBody(GameObject& o, const char* sprite, BodyOptions opt) {
  Parts p;
  if (!opt.damagePart) o.setTag(tag::Damage);
  o.setLayer(qv::layerNamed(layer::Arrows));
  p.rb = &o.addComponent<Rigidbody2D>();
  p.rb->setBodyType(BodyType2D::Kinematic);
  p.body = &triggerBox(o);
  p.hit = p.body;
  GameObject& lookObj = o.createChild(object::Look);
  lookObj.transform().setLocalRotation(90);
  p.lookObj = &lookObj;
  p.look = &lookObj.addComponent<SpriteRenderer>();
  p.look->sprite = sprite;
  p.look->size = kSpriteSize;
  p.look->sortingOrder = kArrowOrder;
  if (opt.sensor) p.sensor = &addSensor(o);
  if (opt.damagePart) {
    GameObject& dmg = o.createChild(object::DamagePart);
    dmg.setTag(tag::Damage);
    dmg.setLayer(qv::layerNamed(layer::Arrows));
    dmg.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
    p.hit = &triggerBox(dmg);
    p.damageObj = &dmg;
  }
  addBurst(o, o, p, opt.glide ? ArrowEffects::EffectType::isGlide : ArrowEffects::EffectType::isRigid);
  return p;
}

const char* edgeName(Edge e) { return e == Edge::Top ? "Top" : e == Edge::Right ? "Right" : "Left"; }

Template warningLine() {
  return {"BlueLine", [](GameObject& o) {
            GameObject& l = o.createChild(object::Look);
            l.transform().setLocalRotation(90);  // the art runs along x; the arrow flies along its up axis
            auto& r = l.addComponent<SpriteRenderer>();
            r.sprite = "warning_line";
            r.size = {24.0f, 0.12f};  // long enough to cross the whole view
            r.pivot = {0.0f, 0.5f};   // starts at the arrow and runs ahead of it
            r.color = {1, 1, 1, 0.7f};
            r.sortingOrder = kArrowOrder - 1;
          }};
}

}  // namespace

Template blackArrow(Edge e) {
  return {std::string("BlackArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_black", {.glide = true});
            auto& a = o.addComponent<BrackArrow>();
            a.arrowType = static_cast<BrackArrow::ArrowType>(e);
            a.kaihiCheck = p.sensor;
            a.RandomMin = kAimMinX;  // top: glides to a floor point x -7..8
            a.RandomMax = kAimMaxX;
            a.y = -3;                           // top: ends just above the floor, at the character's height
            a.x = e == Edge::Right ? -10 : 10;  // side: glides across and out the far side
            a.speed = e == Edge::Top ? 1.4f : 2.2f;  // glide time, seconds
            a.SD = a.speed * 2;                      // slowed: half the pace
          }};
}

Template blueArrow(Edge e) {
  return {std::string("BlueArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_blue", {});
            auto& a = o.addComponent<BlueArrow>();
            a.arrowType = static_cast<BlueArrow::ArrowType>(e);
            a.rg2d = p.rb;
            a.kaihiCheck = p.sensor;
            a.spriteRenderer = p.look;
            if (e == Edge::Top) {
              a.RandomMin = kAimMinX;  // aim x on the floor
              a.RandomMax = kAimMaxX;
              a.y = -3;
            } else {
              a.RandomMin = -3;  // aim height -3..3 at the far wall
              a.RandomMax = 4;
              a.x = e == Edge::Right ? -8 : 8;
            }
            a.speed = 9;  // units per second after the warning
            a.SD = 4.5f;  // slowed
            a.blueLine = warningLine();
            auto& s = o.addComponent<AudioSource>();
            s.clip = "arrow_shot";
            a.audioSource = s;
          }};
}

Template forceBlueArrow() {
  return {"ForceBlueArrow", [](GameObject& o) {
            Parts p = arrowBody(o, "arrow_blue", {});
            auto& a = o.addComponent<BlueArrow>();
            a.arrowType = BlueArrow::ArrowType::ForceField;
            a.rg2d = p.rb;
            a.kaihiCheck = p.sensor;
            a.spriteRenderer = p.look;
            a.RandomMin = -6;  // aims anywhere on the stage: x and y -6..6
            a.RandomMax = 7;
            a.speed = 7;  // a little slower than a launcher's blue: many come at once
            a.SD = 3.5f;
            a.blueLine = warningLine();
            auto& s = o.addComponent<AudioSource>();
            s.clip = "arrow_shot";
            s.volume = 0.5f;
            a.audioSource = s;
          }};
}

Template greenArrow(Edge e) {
  return {std::string("GreenArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_green", {.glide = true});
            auto& a = o.addComponent<GreenArrow>();
            a.arrowType = static_cast<GreenArrow::ArrowType>(e);
            a.kaihiCheck = p.sensor;
            a.spriteRenderer = p.look;
            if (e == Edge::Top) {  // down the stage in zig-zags 3.6 units wide
              a.bendR = {1.8f, -2.4f, 0};
              a.bendL = {-1.8f, -2.4f, 0};
            } else {  // across it, swinging 1.5 units up and down
              const float dir = e == Edge::Right ? -1.0f : 1.0f;
              a.bendR = {2.4f * dir, 1.5f, 0};
              a.bendL = {2.4f * dir, -1.5f, 0};
            }
            a.speed = 0.55f;  // seconds per leg
            a.SD = 1.1f;
          }};
}

Template redArrow(Edge e) {
  return {std::string("RedArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_red", {});
            auto& a = o.addComponent<RedArrow>();
            a.arrowType = static_cast<RedArrow::ArrowType>(e);
            a.rg2d = p.rb;
            a.kaihiCheck = p.sensor;
            a.spriteRenderer = p.look;
            a.look = p.lookObj;
            a.speed = 4;  // units per second; a dash is three times that
            a.SD = 2;
            a.homingLimit = 2;    // two re-aims, then straight on
            a.homingtime = 1.2f;  // seconds of flight between re-aims
            auto& s = o.addComponent<AudioSource>();
            s.clip = "arrow_shot";
            a.syun = s;
          }};
}

Template yellowArrow(Edge e) {
  return {std::string("YellowArrow") + edgeName(e), [e](GameObject& o) {
            // The container bounces; a child with its own body does the damage.
            Parts p = arrowBody(o, "arrow_yellow", {.damagePart = true});
            auto& dm = p.damageObj->addComponent<DamageManager>();
            dm.YellowArrow = o;
            dm.kaihiCheck = p.sensor;

            auto& feel = o.addComponent<FeedbackSet>();
            feel.sounds = {"bounce"};
            auto& a = o.addComponent<YellowArrows>();
            a.arrowType = static_cast<YellowArrows::ArrowType>(e);
            a.rg2d = p.rb;
            a.coll = p.body;
            a.YellowArrow = o;
            a.reflectFeel = feel;
            a.kaihiCheck = p.sensor;
            a.spriteRenderer = p.look;
            a.speed = 6;  // velocity, units/s along each axis
            a.SD = 3;
          }};
}

Template fireArrow(Edge e) {
  return {std::string("FireArrow") + edgeName(e), [e](GameObject& o) {
            arrowBody(o, "arrow_fire", {.sensor = false, .glide = true});
            auto& a = o.addComponent<FireArrow>();
            a.fireType = static_cast<FireArrow::FIreType>(e);
            if (e == Edge::Top) {
              a.RandomMin = kAimMinX;  // lands on the floor x -7..8
              a.RandomMax = kAimMaxX;
              a.y = -3;  // its nose reaches into the floor's contact strip
            } else {
              a.RandomMin = -3;  // reaches the far wall at height -3..3
              a.RandomMax = 4;
              a.x = e == Edge::Right ? -8 : 8;
            }
            a.speed = 1.5f;  // flight time, seconds
            a.SD = 3;
            a.setFirePrefab(scenes::fire());
          }};
}

Template rareArrow(Edge e) {
  return {std::string("RareArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_rare", {});
            auto& a = o.addComponent<RareArrow>();
            a.arrowType = static_cast<RareArrow::ArrowType>(e);
            a.rg2d = p.rb;
            a.kaihiCheck = p.sensor;
          }};
}

Template kamikaihiWord() {
  return {"KamikaihiWord", [](GameObject& o) {
            auto& r = o.addComponent<SpriteRenderer>();
            r.sprite = "fx_star";
            r.size = {0.8f, 0.8f};
            r.sortingOrder = 60;
            auto& w = o.addComponent<KaihiWordManager>();
            w.scale = 1.8f;  // grows to almost twice its size
            w.time = 0.6f;   // over 0.6 s, then goes
            w.sprites = {"fx_star"};
            w.spriteRenderer = r;
          }};
}

}  // namespace scenes::arrows
