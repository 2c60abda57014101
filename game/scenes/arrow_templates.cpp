#include "game/scenes/arrow_templates.h"

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_effects.h"
#include "game/arrows/arrow_fire.h"
#include "game/arrows/blue_arrow.h"
#include "game/arrows/brack_arrow.h"
#include "game/arrows/fire_arrow.h"
#include "game/arrows/green_arrow.h"
#include "game/arrows/particle_manager.h"
#include "game/arrows/rare_arrow.h"
#include "game/arrows/red_arrow.h"
#include "game/arrows/yellow_arrows.h"
#include "game/run/damage_manager.h"
#include "game/run/kaihi_check.h"
#include "game/run/kaihi_word_manager.h"
#include "game/scenes/run_layers.h"

using namespace qv;

namespace scenes::arrows {
namespace {

// --- shared shape ----------------------------------------------------------------
constexpr glm::vec2 kSpriteSize{1.6f, 0.4f};  // the art: 160 x 40 px, pointing right
constexpr glm::vec2 kHitSize{0.3f, 1.4f};     // damage box, nose-up in local space, a bit inside the art
constexpr int kArrowOrder = 40;               // above the stage (5) and the character (20)

// Stage reach used by the aims (world units; the stage's inner room is x -7.7..8.3, y -3.2..4.6).
constexpr float kTopStartY = 5.0f;          // where top arrows wait (documented at the launcher too)
constexpr int kAimMinX = -7, kAimMaxX = 9;  // top aims: x -7..8, across the whole floor

struct Parts {
  Rigidbody2D* rb = nullptr;
  BoxCollider2D* hit = nullptr;
  SpriteRenderer* look = nullptr;
  GameObject* lookObj = nullptr;
  KaihiCheck* sensor = nullptr;
};

// A body-less kinematic arrow whose colliders follow it: the sprite child is
// turned so the art's nose lies along the arrow's up axis.
KaihiCheck& addSensor(GameObject& arrow) {
  GameObject& s = arrow.createChild("KaihiCheck");
  s.setLayer(qv::layerNamed(scenes::layers::kKaihiSensor));  // also meets the pickup trigger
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

Parts arrowBody(GameObject& o, const char* sprite, bool sensor, bool glide) {
  Parts p;
  o.setTag("Damage");
  p.rb = &o.addComponent<Rigidbody2D>();
  p.rb->setBodyType(BodyType2D::Kinematic);
  p.hit = &o.addComponent<BoxCollider2D>();
  p.hit->setSize(kHitSize);
  p.hit->setTrigger(true);
  GameObject& lookObj = o.createChild("Look");
  lookObj.transform().setLocalRotation(90);
  p.lookObj = &lookObj;
  p.look = &lookObj.addComponent<SpriteRenderer>();
  p.look->sprite = sprite;
  p.look->size = kSpriteSize;
  p.look->sortingOrder = kArrowOrder;
  if (sensor) p.sensor = &addSensor(o);
  addBurst(o, o, p, glide ? ArrowEffects::EffectType::isGlide : ArrowEffects::EffectType::isRigid);
  return p;
}

const char* edgeName(Edge e) { return e == Edge::Top ? "Top" : e == Edge::Right ? "Right" : "Left"; }

Template warningLine() {
  return {"BlueLine", [](GameObject& o) {
            GameObject& l = o.createChild("Look");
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
            Parts p = arrowBody(o, "arrow_black", true, true);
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
            Parts p = arrowBody(o, "arrow_blue", true, false);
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
            Parts p = arrowBody(o, "arrow_blue", true, false);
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
            Parts p = arrowBody(o, "arrow_green", true, true);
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
            Parts p = arrowBody(o, "arrow_red", true, false);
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
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setBodyType(BodyType2D::Kinematic);
            auto& bounce = o.addComponent<BoxCollider2D>();
            bounce.setSize(kHitSize);
            bounce.setTrigger(true);
            GameObject& lookObj = o.createChild("Look");
            lookObj.transform().setLocalRotation(90);
            auto& look = lookObj.addComponent<SpriteRenderer>();
            look.sprite = "arrow_yellow";
            look.size = kSpriteSize;
            look.sortingOrder = kArrowOrder;
            KaihiCheck& sensor = addSensor(o);

            GameObject& dmg = o.createChild("DamagePart");
            dmg.setTag("Damage");
            dmg.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            auto& dmgBox = dmg.addComponent<BoxCollider2D>();
            dmgBox.setSize(kHitSize);
            dmgBox.setTrigger(true);
            auto& dm = dmg.addComponent<DamageManager>();
            dm.YellowArrow = o;
            dm.kaihiCheck = sensor;

            auto& feel = o.addComponent<FeedbackSet>();
            feel.sounds = {"bounce"};
            auto& a = o.addComponent<YellowArrows>();
            a.arrowType = static_cast<YellowArrows::ArrowType>(e);
            a.rg2d = rb;
            a.coll = bounce;
            a.YellowArrow = o;
            a.reflectFeel = feel;
            a.kaihiCheck = sensor;
            a.spriteRenderer = look;
            a.speed = 6;  // units per second along each axis
            a.SD = 3;

            Parts p;
            p.rb = &rb;
            p.hit = &dmgBox;
            p.look = &look;
            addBurst(o, o, p, ArrowEffects::EffectType::isRigid);
          }};
}

Template fireArrow(Edge e) {
  return {std::string("FireArrow") + edgeName(e), [e](GameObject& o) {
            arrowBody(o, "arrow_fire", false, true);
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
            a.setFirePrefab({"ArrowFire", [](GameObject& f) {
                               f.setTag("Damage");
                               f.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
                               auto& box = f.addComponent<BoxCollider2D>();
                               box.setSize({0.8f, 0.6f});  // a small patch the character must jump
                               box.setOffset({0, 0.3f});
                               box.setTrigger(true);
                               auto& r = f.addComponent<SpriteRenderer>();
                               r.sprite = "fire";
                               r.size = {0.8f, 0.8f};
                               r.pivot = {0.5f, 0.0f};
                               r.sortingOrder = kArrowOrder - 2;
                               auto& s = f.addComponent<AudioSource>();
                               s.clip = "fire";
                               s.playOnAwake = true;
                               f.addComponent<ArrowFire>().lifeTime = 3;  // seconds it burns
                             }});
          }};
}

Template rareArrow(Edge e) {
  return {std::string("RareArrow") + edgeName(e), [e](GameObject& o) {
            Parts p = arrowBody(o, "arrow_rare", true, false);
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
