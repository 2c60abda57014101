#include "game/scenes/sample_scene.h"

#include "engine/physics/colliders_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/animator.h"
#include "engine/present/audio_source.h"
#include "engine/present/camera.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/events/event_names.h"
#include "game/online/intar_ad_manager.h"
#include "game/online/online_names.h"
#include "game/replay/run_tape.h"
#include "game/run/camera_size.h"
#include "game/run/charactor_controller.h"
#include "game/run/charactor_values.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_debug.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/time_count.h"
#include "game/scenes/charactor_poses.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/process_state.h"
#include "game/scenes/run_arrows.h"
#include "game/scenes/run_buttons.h"
#include "game/scenes/run_hearts.h"
#include "game/scenes/run_items.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/run_pause.h"
#include "game/scenes/run_skills.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/sky_templates.h"
#include "game/scenes/stage_layout.h"

using namespace qv;
namespace st = scenes::stage;

namespace scenes {
namespace {

// --- character values -------------------------------------------------------
struct CharaValues {
  // The normal values are the ones the behaviour writes back (charactor_values.h).
  float speed = chara::kNormalSpeed;  // drive force: reaches the limit in well under 0.1 s
  // Drive in the speed state: half again the normal drive, so the figure gets
  // off the mark faster as well as running faster (limit 5 instead of 4).
  float UpSpeed = 90;
  float jumpForce = chara::kNormalJumpForce;  // over one 0.02 s step: 10 u/s, a jump of about 1.7 units
  float WallJumpForce = chara::kNormalWallJumpForce;  // impulse off a wall; the horizontal part is clamped
  float SlidingForce = 40;                            // extra push while sliding
  float BigJumpForce = 1500;                          // the fist's launch: about three times a normal jump
  float UsualLimit = 4;    // normal top speed, units/s; the speed state raises it to 5
  float SlidingLimit = 6;  // units/s: a slide outruns a run
  float UsualGravity = chara::kNormalGravity;
  float DownVelocity = 8;                  // fast fall gravity scale
  float velLimitY = chara::kFallSpeedCap;  // fall-speed cap, units/s, the value the landing skill restores
  int JumpLimit = 0;                       // no air jump without the double-jump ability
  glm::vec2 UpButton{1.2f, 1.2f};          // a held button grows by a fifth
  glm::vec2 OriginButton{1.0f, 1.0f};
  float mass = 1;
  glm::vec2 bodySize{0.55f, 1.3f};  // solid box, feet at the object's origin
  float hitScale = 0.85f;           // damage and pickup boxes: a little inside the solid one
  float friction = 0.4f;            // lets the figure stop on the floor and cling a little to walls
  glm::vec3 start{0.3f, st::kFloorTop, 0.0f};  // stage centre, standing on the floor
};

// Collision layers by name (the matrix lives in run_layers).
struct Layers {
  int stage = layerNamed(layer::Stage);
  int player = layerNamed(layer::Player);
  int playerZones = layerNamed(layer::PlayerZones);
  int pickup = layerNamed(layer::PlayerPickup);
};

// --- stage --------------------------------------------------------------------
GameObject& stagePiece(GameObject& stage, const char* name, const char* tag, glm::vec2 localCentre,
                       glm::vec2 localSize, bool trigger, int layer, const char* sprite) {
  GameObject& o = stage.createChild(name);
  o.setTag(tag);
  o.setLayer(layer);
  o.transform().setLocalPosition({localCentre, 0.0f});
  auto& box = o.addComponent<BoxCollider2D>();
  box.setSize(localSize);
  box.setTrigger(trigger);
  box.setFriction(trigger ? 0.0f : 0.4f);
  if (sprite) {
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = localSize;
    r.sortingOrder = 5;
  }
  return o;
}

GameObject& buildStage(Scene& scene, const Layers& l, PlayerInformation& info) {
  GameObject& stage = scene.create(tag::Stage);
  stage.setTag(tag::Stage);
  stage.setLayer(l.stage);
  stage.transform().setLocalPosition(st::kRestPosition);
  stage.transform().setLocalScale({st::kRestScaleX, 1.0f, 1.0f});

  const float innerX = st::localX(st::kHalfWidth);
  const float wallX = st::localX(st::kWallThickness);
  const float floorY = st::localY(st::kFloorTop);
  const float ceilY = st::localY(st::kCeilingBottom);
  const float slab = st::kSlabThickness;
  const float fullW = 2 * (innerX + wallX);
  const float innerW = 2 * innerX;
  const float strip = st::kStripDepth + st::kStripOverlap;
  const float stripMid = (st::kStripDepth - st::kStripOverlap) * 0.5f;

  stagePiece(stage, "Floor", GameObject::kUntagged, {0, floorY - slab / 2}, {fullW, slab}, false, l.stage,
             "stage_floor");
  stagePiece(stage, "Ceiling", GameObject::kUntagged, {0, ceilY + slab / 2}, {fullW, slab}, false, l.stage,
             "stage_ceiling");
  const float wallH = ceilY - floorY;
  GameObject& right =
      stagePiece(stage, "RightWallBody", GameObject::kUntagged, {innerX + wallX / 2, (ceilY + floorY) / 2},
                 {wallX, wallH}, false, l.stage, "stage_wall");
  GameObject& left =
      stagePiece(stage, "LeftWallBody", GameObject::kUntagged, {-innerX - wallX / 2, (ceilY + floorY) / 2},
                 {wallX, wallH}, false, l.stage, "stage_wall");

  stagePiece(stage, "GroundArea", tag::Ground, {0, floorY + stripMid}, {innerW, strip}, true, l.stage,
             nullptr);
  stagePiece(stage, "CeilArea", tag::Ceil, {0, ceilY - stripMid}, {innerW, strip}, true, l.stage, nullptr);
  // Wall strips stop short of floor and ceiling so a corner reads as ground or ceiling.
  const float wallStripH = wallH - 2 * st::kStripDepth;
  const float stripX = st::localX(strip);
  const float stripMidX = st::localX(stripMid);
  GameObject& rightArea =
      stagePiece(stage, "RightWallArea", tag::RightWall, {innerX - stripMidX, (ceilY + floorY) / 2},
                 {stripX, wallStripH}, true, l.stage, nullptr);
  GameObject& leftArea =
      stagePiece(stage, "LeftWallArea", tag::LeftWall, {-innerX + stripMidX, (ceilY + floorY) / 2},
                 {stripX, wallStripH}, true, l.stage, nullptr);
  // The wall-removing event takes the solid wall and its contact strip together.
  rightArea.transform().setParent(&right.transform(), true);
  leftArea.transform().setParent(&left.transform(), true);
  info.RightWall = right;
  info.LeftWall = left;

  // The room's mask, off until an event shows something only inside the room
  // (water rising from below the floor, say). It rides with the stage.
  GameObject& mask = stage.createChild("StageMask");
  mask.transform().setLocalPosition({0, (floorY + ceilY) / 2, 0});
  auto& m = mask.addComponent<SpriteMask>();
  m.maskId = st::kStageMaskId;
  m.size = {innerW, ceilY - floorY};
  mask.setActive(false);
  info.StageMask = mask;
  return stage;
}

// --- character ------------------------------------------------------------------
GameObject& effectObject(Scene& scene, const char* name, const char* sprite, bool active) {
  GameObject& o = scene.create(name);
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = sprite;
  p.playOnAwake = true;
  o.setActive(active);
  return o;
}

GameObject& buildCharacter(Scene& scene, const Layers& l, const CharaValues& v) {
  GameObject& chara = scene.create("Charactor");
  chara.setTag(tag::Player);
  chara.setLayer(l.player);
  chara.transform().setLocalPosition(v.start);

  auto& rb = chara.addComponent<Rigidbody2D>();
  rb.setMass(v.mass);
  rb.setGravityScale(v.UsualGravity);
  rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
  auto& body = chara.addComponent<BoxCollider2D>();
  body.setSize(v.bodySize);
  body.setOffset({0, v.bodySize.y / 2});
  body.setFriction(v.friction);

  auto& anim = chara.addComponent<Animator>();
  auto& look = chara.addComponent<SpriteRenderer>();
  look.sprite = "chara_idle";
  look.pivot = {0.5f, 0.0f};
  look.size = {1.4f, 1.7f};
  look.sortingOrder = 20;

  // The damage-receiving body: arrows and hazards look for the "Character" tag.
  GameObject& hit = chara.createChild(object::CharaBody);
  hit.setTag(tag::Character);
  hit.setLayer(l.playerZones);
  hit.transform().setLocalPosition({0, v.bodySize.y / 2, 0});
  auto& hitBox = hit.addComponent<BoxCollider2D>();
  hitBox.setSize(v.bodySize * v.hitScale);
  hitBox.setTrigger(true);
  // The pickup trigger: the same box, never switched off by invincibility.
  // It rides with the damage body, so whatever takes the character out of
  // play (deactivating "CharaBody") takes its pickups out too.
  GameObject& pickup = hit.createChild("CharaPickup");
  pickup.setTag(tag::Character);
  pickup.setLayer(l.pickup);
  auto& pickupBox = pickup.addComponent<BoxCollider2D>();
  pickupBox.setSize(v.bodySize * v.hitScale);
  pickupBox.setTrigger(true);
  // The trigger that pushing hazards meet (the fist, the push button). Its own
  // body keeps its contacts from reaching the controller as the character's.
  GameObject& wall = chara.createChild(object::CharaWall);
  wall.setTag(tag::CharaWall);
  wall.setLayer(l.playerZones);
  wall.transform().setLocalPosition({0, v.bodySize.y / 2, 0});
  wall.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  auto& wallBox = wall.addComponent<BoxCollider2D>();
  wallBox.setSize(v.bodySize);
  wallBox.setTrigger(true);

  auto& c = chara.addComponent<CharactorController>();
  c.speed = v.speed;
  c.UpSpeed = v.UpSpeed;
  c.WallJumpForce = v.WallJumpForce;
  c.SlidingForce = v.SlidingForce;
  c.jumpForce = v.jumpForce;
  c.BigJumpForce = v.BigJumpForce;
  c.rg2d = rb;
  c.anim = anim;
  c.velLimit = v.UsualLimit;
  c.UsualLimit = v.UsualLimit;
  c.SlidingLimit = v.SlidingLimit;
  c.UsualGravity = v.UsualGravity;
  c.NowGravity = v.UsualGravity;
  c.DownVelocity = v.DownVelocity;
  c.velLimitY = v.velLimitY;
  c.JumpLimit = v.JumpLimit;
  c.UpButton = v.UpButton;
  c.OriginButton = v.OriginButton;

  c.tyakuti = feedbackSet(chara, "TyakutiFeel", {"land"}, {0.08f, 0.04f});
  c.jumpEffect = feedbackSet(chara, "JumpFeel", {"jump"});
  c.wallJumpEffectR = feedbackSet(chara, "WallJumpFeelR", {"walljump"}, {0.1f, 0.06f});
  c.wallJumpEffectL = feedbackSet(chara, "WallJumpFeelL", {"walljump"}, {0.1f, 0.06f});
  c.RunFeel = feedbackSet(chara, "RunFeel", {"step"});
  c.jumpE = effectObject(scene, "JumpDust", "fx_dust", true);
  c.WallEffectR = effectObject(scene, "WallDustR", "fx_dust", true);
  c.WallEffectL = effectObject(scene, "WallDustL", "fx_dust", true);
  GameObject& runFel = chara.createChild(object::RunEffect);
  runFel.addComponent<ParticleSystem>().sprite = "fx_dust";
  runFel.setActive(false);
  c.RunFel = runFel;
  GameObject& smoke = chara.createChild(object::RunSmoke);
  smoke.addComponent<ParticleSystem>().sprite = "fx_dust";
  c.RunSmoke = smoke;
  return chara;
}

// --- camera, interface, registry ---------------------------------------------------
GameObject& buildInterface(Scene& scene, CharactorController& c, TimeCount& clock) {
  GameObject& canvas = scene.create("Canvas");
  auto& ui = canvas.addComponent<Canvas>();
  ui.referenceResolution = st::kViewPixels;
  ui.fitInside = true;  // any aspect: the buttons and the score stay whole
  // First the touch area over the whole stage, so the buttons drawn after it
  // take the touches that land on them; then the character's four buttons in
  // a group the ball excursion swaps for its own.
  addTouchField(canvas);
  GameObject& group = buttonGroup(canvas, object::CharaButtons);
  FourButtons b = fourButtons(group, kCharaButtonNames);
  bindFourButtons(b, c);
  GameObject &right = *b.right, &left = *b.left, &jump = *b.jump, &down = *b.down;
  c.Rbuttton = right;
  c.Lbutton = left;
  c.Jbutton = jump;
  c.Dbutton = down;

  // The score, top centre on its plate.
  GameObject& label = canvas.createChild("ScoreText");
  auto& rect = label.addComponent<RectTransform>();
  rect.setAnchors({0.5f, 1.0f});
  rect.anchoredPosition = {0, -80};
  rect.sizeDelta = {360, 110};
  label.addComponent<UIImage>().sprite = "score_plate";
  auto& text = label.addComponent<UIText>();
  text.text = "0";
  text.fontSize = 72;
  clock.timerText = text;

  addCharactorPoses(c.gameObject());
  return canvas;
}

}  // namespace

SpriteRenderer& makeWaterArea(GameObject& o, glm::vec2 size) {
  o.setTag(tag::water);
  o.setLayer(layerNamed(layer::Stage));
  auto& box = o.addComponent<BoxCollider2D>();
  box.setSize(size);
  box.setTrigger(true);
  auto& r = o.addComponent<SpriteRenderer>();
  r.sprite = "stage_water";
  r.size = size;
  r.tiled = true;
  r.sortingOrder = 30;
  return r;
}

Template waterAreaTemplate(glm::vec2 size) {
  return {"WaterArea", [size](GameObject& o) { makeWaterArea(o, size); }};
}

void buildSampleScene(Scene& scene) { buildSampleScene(scene, runEvents()); }

void buildSampleScene(Scene& scene, const std::vector<EventEntry>& events) {
  buildRunScene(scene, {addArrows, events, true});
}

void buildRunScene(Scene& scene, const RunParts& parts) {
  // First: the run's recording starts from the state before anything is built.
  replay::RunTape::runStarting();
  resetRunState();
  layers::setupRunLayers();
  const Layers layers;
  const CharaValues values;

  GameObject& registry = scene.create(tag::PlayerInformation);
  registry.setTag(tag::PlayerInformation);
  auto& info = registry.addComponent<PlayerInformation>();
  registry.addComponent<RunRecordKeeper>();  // the run's record lives as long as the scene

  GameObject& back = scene.create("BackGround");
  auto& backLook = back.addComponent<SpriteRenderer>();
  backLook.sprite = "bg_00";
  backLook.size = st::kBackdropSize;
  backLook.sortingOrder = -100;
  info.BackGround = back;
  // The flash backdrop, over the background and behind the stage; clear at rest.
  GameObject& flash = scene.create(object::WhiteBack);
  auto& flashLook = flash.addComponent<SpriteRenderer>();
  flashLook.sprite = "solid";
  flashLook.size = st::kBackdropSize;
  flashLook.color = {1, 1, 1, 0};
  flashLook.sortingOrder = -90;
  info.WhiteBack = flash;

  buildStage(scene, layers, info);
  GameObject& chara = buildCharacter(scene, layers, values);
  info.Player = chara;
  info.NowPlayer = chara;
  addGroundPieces(scene, info);
  info.PlayerPos = chara.transform().position();
  addNightField(scene, info, chara);

  fittedCamera(scene, "Main Camera");

  GameObject& clockObj = scene.create("TimeCount");
  auto& clock = clockObj.addComponent<TimeCount>();
  clock.count = 1;  // run time is counted in seconds throughout

  GameObject& canvas = buildInterface(scene, *chara.getComponent<CharactorController>(), clock);
  HPmanager& hp = addHearts(scene, *chara.getComponent<CharactorController>(), info);
  addSkills(scene, canvas, *chara.getComponent<CharactorController>(), hp, info);
  // The character sinks below the floor at game over, where the buttons are.
  for (Transform* t : canvas.transform().children()) {
    if (t->gameObject().name() != "ScoreText") hp.Controls.emplace_back(t->gameObject());
  }

  // The interstitial: the score clock counts the run in, the to-title button asks it.
  GameObject& adObj = scene.create(object::IntarAdManager);
  auto& ads = adObj.addComponent<IntarAdManager>();
  ads.hPmanager = hp;
  hp.intarAdManager = ads;
  clock.intarAdManager = ads;
  info.intarAdManager = ads;
  parts.arrows(scene, info);
  hp.isDebug = RunDebug::invulnerable;
  addItems(scene, info);
  addEvents(scene, info, parts.events, parts.ownClocks);
  addPause(scene);
}

}  // namespace scenes
