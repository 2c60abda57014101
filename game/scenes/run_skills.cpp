#include "game/scenes/run_skills.h"

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_names.h"
#include "game/characters/charactor_ball.h"
#include "game/run/charactor_controller.h"
#include "game/run/charactor_values.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_debug.h"
#include "game/run/run_names.h"
#include "game/scenes/backgrounds.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/run_buttons.h"
#include "game/scenes/run_items.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/stage_layout.h"
#include "game/skills/set_abillity_manager.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"
#include "game/skills/touch_field.h"

using namespace qv;

namespace scenes {
namespace {

struct SkillValues {
  float TyakutiGravity = 12;            // gravity scale of the dive: four times the normal pull
  float warpMargin = 0.05f;             // units kept clear between a warped character and the room's faces
  glm::vec2 shockWaveSize{4.0f, 1.0f};  // the landing's wave at the feet, units
  glm::vec2 mutekiBox{0.5f, 1.1f};      // the dive's hit box: pickups and near misses, no damage
  float barrierRadius = 1.1f;           // units; the picture is drawn a little larger
  float barrierLift = 0.65f;            // its centre: the middle of the character's body
  float shotRadius = 0.22f;
  float shotLife = 3;                      // seconds a shot flies before it goes
  glm::vec3 heliStart{12.0f, 3.6f, 0.0f};  // comes in from the right, under the ceiling
  glm::vec2 heliSize{2.6f, 1.3f};
  // The ball: a head that rolls and a body left standing where it started.
  float headRadius = 0.36f;
  float headSensorRadius = 0.42f;  // meets the body a little before touching it
  float headMass = 1;
  float ballDrive = 30;     // force per physics step while a button is held
  float ballJump = 550;     // over one step: about 11 units/s up
  float ballWallJump = 9;   // impulse off a wall
  float ballLimit = 6;      // units/s across
  float ballFallCap = -12;  // units/s
  float bodyRadius = 0.45f;
  int order = 22;  // over the character (20)
};

GameObject& sprite(GameObject& o, const char* name, glm::vec2 size, int order) {
  auto& r = o.addComponent<SpriteRenderer>();
  r.sprite = name;
  r.size = size;
  r.sortingOrder = order;
  return o;
}

Template sixVectorShot(const SkillValues& v) {
  return {"SixVector", [v](GameObject& o) {
            o.setTag(tag::Ball);  // arrows burst on it
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setGravityScale(0);
            rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
            auto& c = o.addComponent<CircleCollider2D>();
            c.setRadius(v.shotRadius);
            c.setTrigger(true);
            sprite(o, "skill_shot", {0.5f, 0.9f}, v.order);
            engine().destroy(&o, v.shotLife);
          }};
}

Template heriCop(const SkillValues& v) {
  return {"HeriCop",
          [v](GameObject& o) {
            sprite(o, "heri", v.heliSize, 40);
            auto& rotor = o.addComponent<AudioSource>();
            rotor.clip = "warning";
            rotor.playOnAwake = true;
          },
          v.heliStart};
}

}  // namespace

SetSkillManager& addSkills(Scene& scene, GameObject& canvas, CharactorController& c, HPmanager& hp,
                           PlayerInformation& info) {
  const SkillValues v;
  GameObject& chara = c.gameObject();
  GameObject& obj = scene.create(object::SetSkillManager);
  obj.setTag(tag::SkillManager);
  auto& s = obj.addComponent<SetSkillManager>();
  info.setSkillManager = s;
  c.setSkillManager = s;
  s.characterController = c;
  s.Character = chara;
  if (GameObject* bgm = hp.bgm.get()) s.audioSources.emplace_back(bgm->getComponent<AudioSource>());
  s.sprites = backgroundSprites();
  if (GameObject* back = info.BackGround.get()) s.Back = back->getComponent<SpriteRenderer>();
  s.zanzou = c.zanzou;
  // Warps stay in the stage's inner room: the room's mask object rides with
  // the stage at the room's centre.
  s.WarpRoom = info.StageMask;
  s.WarpRoomSize = {2 * stage::localX(stage::kHalfWidth), stage::kCeilingBottom - stage::kFloorTop};
  if (auto* body = chara.getComponent<BoxCollider2D>()) s.WarpCharaSize = body->size();
  s.WarpRoomMargin = v.warpMargin;
  if (Transform* field = canvas.transform().find(object::TouchField))
    s.touchField = field->gameObject().getComponent<TouchField>();
  if (Transform* group = canvas.transform().find(object::CharaButtons)) s.CharaButtons = group->gameObject();
  s.kakasi = kakasiDecoy();  // the same decoy the scarecrow item stands

  // Shield: a bubble that follows the character; arrows burst on it.
  GameObject& baria = scene.create(object::Baria);
  baria.setTag(tag::Ball);
  auto& bariaBody = baria.addComponent<Rigidbody2D>();
  bariaBody.setBodyType(BodyType2D::Kinematic);
  auto& bariaCol = baria.addComponent<CircleCollider2D>();
  bariaCol.setRadius(v.barrierRadius);
  bariaCol.setOffset({0, v.barrierLift});
  bariaCol.setTrigger(true);
  GameObject& bubble = baria.createChild("BariaLook");
  bubble.transform().setLocalPosition({0, v.barrierLift, 0});
  sprite(bubble, "baria", glm::vec2(v.barrierRadius * 2.3f), v.order);
  baria.setActive(false);
  s.BariaObj = baria;

  // Shots.
  s.sixVector = sixVectorShot(v);

  // Dive: the normal hit box gives way to one that only picks up, and the
  // landing's shock wave bursts the arrows around the feet.
  s.TyakutiGravity = v.TyakutiGravity;
  if (Transform* body = chara.transform().find(object::CharaBody)) s.CharaCollider = body->gameObject();
  GameObject& muteki = chara.createChild(object::CharaMutekiCollider);
  muteki.setTag(tag::Character);
  muteki.setLayer(layerNamed(layer::PlayerPickup));
  muteki.transform().setLocalPosition({0, v.mutekiBox.y / 2, 0});
  auto& mutekiBox = muteki.addComponent<BoxCollider2D>();
  mutekiBox.setSize(v.mutekiBox);
  mutekiBox.setTrigger(true);
  muteki.setActive(false);
  s.CharaMutekiCollider = muteki;
  GameObject& wave = chara.createChild(object::TyakutiCollider);
  wave.setTag(tag::Ball);
  wave.transform().setLocalPosition({0, v.shockWaveSize.y / 2, 0});
  auto& waveBox = wave.addComponent<BoxCollider2D>();
  waveBox.setSize(v.shockWaveSize);
  waveBox.setTrigger(true);
  wave.setActive(false);
  s.TyakutiCollider = wave;
  GameObject& fx = scene.create("TyakutiEffects");
  auto& ring = fx.addComponent<ParticleSystem>();
  ring.sprite = "fx_ring";
  ring.burst = 10;
  ring.duration = 0.4f;
  s.TyakutiEffects = fx;
  s.TyakutiEffectsY = stage::kFloorTop;
  s.TyakutiFire = feedbackSet(fx, "TyakutiFire", {"land"}, {0.3f, 0.2f});

  // Helicopter and its presents.
  s.HeriCop = heriCop(v);
  s.Present = items::present();

  // Ball excursion: the body stays where the character left, the head rolls.
  GameObject& ballBody = scene.create(object::OUTballBody);
  ballBody.setTag(tag::OUTBody);
  ballBody.setLayer(layerNamed(layer::BallHome));
  auto& bodyCol = ballBody.addComponent<CircleCollider2D>();
  bodyCol.setRadius(v.bodyRadius);
  bodyCol.setOffset({0, v.bodyRadius});
  bodyCol.setTrigger(true);
  GameObject& bodyLook = ballBody.createChild("BodyLook");
  bodyLook.transform().setLocalPosition({0, 0.6f, 0});
  sprite(bodyLook, "ball_body", {1.2f, 1.2f}, 19);
  ballBody.setActive(false);
  GameObject& head = scene.create(object::OUTballHead);
  head.setTag(tag::Ball);
  auto& headBody = head.addComponent<Rigidbody2D>();
  headBody.setMass(v.headMass);
  headBody.setGravityScale(chara::kNormalGravity);
  auto& headSolid = head.addComponent<CircleCollider2D>();
  headSolid.setRadius(v.headRadius);
  headSolid.setFriction(0.6f);
  sprite(head, "ball_head", glm::vec2(v.headRadius * 2.2f), v.order);
  // The collider that meets the body: off for the launch's first half second.
  GameObject& sensor = head.createChild("HeadSensor");
  sensor.setTag(tag::Ball);
  sensor.setLayer(layerNamed(layer::BallHome));
  auto& headCol = sensor.addComponent<CircleCollider2D>();
  headCol.setRadius(v.headSensorRadius);
  headCol.setTrigger(true);
  headCol.setEnabled(false);
  auto& ball = head.addComponent<CharactorBall>();
  ball.rg2d = headBody;
  ball.speed = v.ballDrive;
  ball.jumpForce = v.ballJump;
  ball.WallJumpForce = v.ballWallJump;
  ball.SlidingForce = 0;
  ball.velLimit = v.ballLimit;
  ball.UsualGravity = chara::kNormalGravity;
  ball.NowGravity = chara::kNormalGravity;
  ball.DownVelocity = 8;
  ball.velLimitY = v.ballFallCap;
  ball.jumpE = c.jumpE;
  ball.jumpEffect = c.jumpEffect;
  ball.WallEffectR = c.WallEffectR;
  ball.WallEffectL = c.WallEffectL;
  ball.wallJumpEffectR = c.wallJumpEffectR;
  ball.wallJumpEffectL = c.wallJumpEffectL;
  ball.hpM = hp;
  ball._renderer = head.getComponent<SpriteRenderer>();
  ball.ItemGetEffect = feedbackSet(head, "ItemFeel", {"itemget"});
  ball.setSkillManager = s;
  head.setActive(false);
  s.OUTballHead = head;
  s.OUTballBody = ballBody;
  s.headCol = headCol;
  GameObject& outButtons = buttonGroup(canvas, object::OUTButtons);
  bindFourButtons(fourButtons(outButtons, kBallButtonNames), ball);
  outButtons.setActive(false);
  s.OUTButtons = outButtons;

  // The ability executor.
  GameObject& abilities = scene.create("SetAbillityManager");
  auto& a = abilities.addComponent<SetAbillityManager>();
  a.charactorController = c;

  // The runner's choice replaces the loadout through the executors' debug switches.
  if (RunDebug::skill >= 0) {
    s.isDebug = true;
    s.debugNum = RunDebug::skill;
  }
  if (RunDebug::ability >= 0) {
    a.isDebug = true;
    a.debugNum = RunDebug::ability;
  }
  return s;
}

}  // namespace scenes
