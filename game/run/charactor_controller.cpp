// The character, in this order: buttons, contacts, the frame and physics steps,
// pickups / power states / damage (with the run's end), the movement step, and
// small helpers.
#include "game/run/charactor_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/require.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/run/charactor_values.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/scene_channel.h"
#include "game/run/score_pickup.h"
#include "game/run/stage_contact.h"
#include "game/run/world_manager.h"

using qv::ForceMode2D;

namespace {
// Zero counts as positive, so the result is never 0 and can multiply a limit directly.
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }
}  // namespace

// --- buttons ------------------------------------------------------------------

void CharactorController::scaleButton(const qv::Ref<qv::GameObject>& button, glm::vec2 scale) {
  if (qv::GameObject* b = button.get()) b->transform().setLocalScale(glm::vec3(scale, 1.0f));
}

// Drops the sideways speed at once and keeps the vertical one, so a turn need not brake against
// old momentum. The flag alone is set here; movementStep() turns it into x.
void CharactorController::RightTouch() {
  scaleButton(Rbuttton, UpButton);
  if (auto* rb = rg2d.get()) rb->setVelocity({0.0f, rb->velocity().y});
  isRightButton = true;
}

// x goes to 0 even while the left button is still held; movementStep() puts it back to -1 from
// isLeftButton on its next pass.
void CharactorController::RightExit() {
  scaleButton(Rbuttton, OriginButton);
  x = 0;
  isRightButton = false;
}

void CharactorController::LeftTouch() {
  scaleButton(Lbutton, UpButton);
  if (auto* rb = rg2d.get()) rb->setVelocity({0.0f, rb->velocity().y});
  isLeftButton = true;
}

void CharactorController::LeftExit() {
  scaleButton(Lbutton, OriginButton);
  x = 0;
  isLeftButton = false;
}

void CharactorController::downTouch() {
  scaleButton(Dbutton, UpButton);
  isDownButton = true;
}

void CharactorController::downExit() {
  scaleButton(Dbutton, OriginButton);
  isDownButton = false;
}

// The press handles jumps off a wall and in the air; a jump from the ground waits for the release
// in JumpExit().
void CharactorController::JumpTouch() {
  scaleButton(Jbutton, UpButton);
  qv::Rigidbody2D* rb = rg2d.get();
  if (!rb) return;
  const glm::vec3 p = transform().position();
  if (isRightWall && !isGround && !isWallJump) {
    placeAt(WallEffectR, {p.x - 0.4f, p.y, 0.0f});
    playFeedback(wallJumpEffectR);
    setParam(param::isDown, false);
    // The sideways speed alone is cleared, so the push off the wall starts from a standstill while
    // the current rise or fall still adds to the impulse.
    rb->setVelocity({0.0f, rb->velocity().y});
    rb->addForce(WallJumpForce * forceDirectionL, ForceMode2D::Impulse);
    if (rb->velocity().y < 6) setParam(param::isWallJump, true);
  }
  if (isLeftWall && !isGround && !isWallJump) {
    placeAt(WallEffectL, {p.x + 0.4f, p.y, 0.0f});
    playFeedback(wallJumpEffectL);
    setParam(param::isDown, false);
    rb->setVelocity({0.0f, rb->velocity().y});
    rb->addForce(WallJumpForce * forceDirectionR, ForceMode2D::Impulse);
    if (rb->velocity().y < 6) setParam(param::isWallJump, true);
  }
  // Air jumps need JumpLimit above JumpCount: EnterJumpFever() raises the limit, and powerTimers()
  // sets it to 0 when the fever ends, which closes this branch again.
  if (!isGround && !isCeil && !isRightWall && !isLeftWall && JumpCount < JumpLimit) {
    placeAt(jumpE, {p.x, p.y + 0.2f, 0.0f});
    playFeedback(jumpEffect);
    rb->addForce({0.0f, jumpForce}, ForceMode2D::Force);
    JumpCount += 1;  // never reset in a run: JumpLimit bounds the whole run
  }
}

void CharactorController::JumpExit() {
  scaleButton(Jbutton, OriginButton);
  // Off the ground a release only restores the button's size, so letting go after a wall or air
  // jump adds no second push.
  if (!isGround) return;
  qv::Rigidbody2D* rb = rg2d.get();
  setParam(param::isDown, false);
  setParam(param::isTame, false);
  const glm::vec3 p = transform().position();
  placeAt(jumpE, {p.x, p.y + 0.2f, 0.0f});
  playFeedback(jumpEffect);
  if (rb) rb->addForce({0.0f, jumpForce}, ForceMode2D::Force);
}

// Pushes up whatever the contact flags say, so the caller has to choose the moment.
void CharactorController::BigJump() {
  if (auto* rb = rg2d.get()) rb->addForce({0.0f, BigJumpForce}, ForceMode2D::Force);
}

// --- contacts -------------------------------------------------------------------

void CharactorController::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  if (o.compareTag(tag::Ground)) {
    qv::Log::write("tyakuti");
    playFeedback(tyakuti);
  }
  if (o.compareTag(tag::score)) payBonus(o);
  if (o.compareTag(tag::speed)) EnterSpeed();
  if (o.compareTag(tag::ItemStar)) startRoutine(MutekiTime(chara::kMutekiSeconds));
  if (o.compareTag(tag::Jump)) EnterJumpFever();
  if (o.compareTag(tag::time)) EventFlags::ArrowSD = true;
  if (o.compareTag(tag::Damage)) {
    HPmanager* hp = hpM.get();
    if (hp && hp->isNoDam) return;  // the no-damage window ends this contact's handling
    takeDamage(o);
  }
  if (o.compareTag(tag::life)) playFeedback(ItemGetEffectHart);
  // The copy appears at the place stored in kakasi itself, not where the touch happened.
  if (o.compareTag(tag::kakasi) && kakasi) qv::engine().spawn(kakasi, kakasi.position, kakasi.rotation);
}

void CharactorController::payBonus(const qv::GameObject& o) {
  ScorePickup* bonus = o.getComponentInParent<ScorePickup>();
  // An opened bonus pays nothing more (two touching colliders can report in one step).
  if (!bonus || bonus->once) return;
  // The same amount goes to the score and to the record's bonus sum; change both together or the
  // record no longer accounts for the score.
  WorldManager::score += bonus->thisScore;
  RunRecord::current().bonusPaid += bonus->thisScore;
  playFeedback(ItemGetEffectPresent);
  startRoutine(bonus->DestroyObj());
}

void CharactorController::onTriggerStay(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  // Contacts are marked again on every stay report, so one that still lasts is restored after the
  // exit from another has unmarked it.
  StageContactFlags{isCeil, isRightWall, isLeftWall, isGround}.mark(o, true);
  crush.touch(o);
  if (o.compareTag(tag::water)) {
    isWater = true;
    // The speed state overrides the water: jump forces and gravity stay normal, and the limit is
    // UsualLimit. As this is decided on each stay report, gaining or losing that state while in
    // the water switches the whole set at the next report.
    if (isSpeed) {
      jumpForce = chara::kNormalJumpForce;
      WallJumpForce = chara::kNormalWallJumpForce;
      NowGravity = chara::kNormalGravity;
      velLimit = UsualLimit;
    } else {
      jumpForce = chara::kWaterJumpForce;
      WallJumpForce = chara::kWaterWallJumpForce;
      NowGravity = chara::kWaterGravity;
      velLimit = chara::kWaterLimit;
    }
  }
}

void CharactorController::onTriggerExit(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  StageContactFlags{isCeil, isRightWall, isLeftWall, isGround}.mark(o, false);
  crush.leave(o);
  if (o.compareTag(tag::water)) {
    isWater = false;
    NowGravity = chara::kNormalGravity;
    jumpForce = chara::kNormalJumpForce;
    WallJumpForce = chara::kNormalWallJumpForce;
    // A speed state that outlasts the water gets back its own limit, which the stay handler had
    // replaced with UsualLimit.
    velLimit = isSpeed ? chara::kSpeedStateLimit : UsualLimit;
  }
}

// --- steps --------------------------------------------------------------------------

void CharactorController::fixedUpdate() {
  // The drive is a continuous force, so it belongs to the physics step. It has no bound of its
  // own: movementStep() picks x and cuts the resulting speed to velLimit.
  if (auto* rb = rg2d.get()) rb->addForce({x * speed, 0.0f}, ForceMode2D::Force);
}

void CharactorController::update() {
  runEndingChecks();
  movementStep();
}

// --- pickups, power states, damage ---------------------------------------------------

void CharactorController::setMaterial(int i) {
  if (auto* r = spriteRenderer.get()) r->material = ma[static_cast<size_t>(i)];
}

void CharactorController::EnterSpeed() {
  // A second pickup restarts the timer and adds no time: with Stime at 4 it falls to 0, and one
  // full kSpeedStateSeconds runs from here.
  if (isSpeed) Stime = 0;
  isSpeed = true;
  setMaterial(1);
  playFeedback(ItemGetEffectSpeed);
  velLimit = chara::kSpeedStateLimit;
  speed = UpSpeed;
  if (auto* k = KamikaihiColl.get())
    k->transform().setLocalScale({chara::kSpeedZoneScaleX, chara::kSpeedZoneScaleY, 0.0f});
  if (auto* z = zanzou.get()) z->setActive(true);
}

void CharactorController::EnterJumpFever() {
  // A repeat restarts the timer but leaves JumpCount alone, so air jumps already used are not
  // given back.
  if (isJumpFever) Jtime = 0;
  playFeedback(JumpFeverFeel);
  setMaterial(2);
  isJumpFever = true;
  JumpLimit = chara::kJumpFeverLimit;
}

void CharactorController::powerTimers() {
  if (isJumpFever) {
    Jtime += qv::Time::deltaTime();
    if (Jtime > chara::kJumpFeverSeconds) {
      isJumpFever = false;
      // Back to 0 at the end because EnterJumpFever() clears the timer only during a running
      // fever; otherwise the next one would begin already expired. Stime below follows the same
      // rule.
      Jtime = 0;
      setMaterial(0);
      JumpLimit = 0;
    }
  }
  if (isSpeed) {
    Stime += qv::Time::deltaTime();
    if (Stime > chara::kSpeedStateSeconds) {
      if (auto* k = KamikaihiColl.get()) k->transform().setLocalScale({1.0f, 1.0f, 0.0f});
      setMaterial(0);
      if (auto* z = zanzou.get()) z->setActive(false);
      Stime = 0;
      isSpeed = false;
      speed = chara::kNormalSpeed;
      velLimit = UsualLimit;
    }
  }
}

qv::Routine CharactorController::MutekiTime(float seconds) {
  // Stars may overlap: the clip to come back to is the one from before the
  // first of them, and only the last star's end restores anything.
  const int mine = ++mutekiSerial_;
  // Read before isMuteki_ is set, so it is true only for the star that opens a chain of overlaps.
  // A later star would find MutekiAudio playing and save that as the clip to come back to.
  const bool first = !isMuteki_;
  isMuteki_ = true;
  setMaterial(3);
  if (auto* o = preCol.get()) o->setActive(true);
  if (auto* o = Muteki.get()) o->setActive(true);
  RunMusicOwner* skills = setSkillManager.get();
  if (qv::AudioSource* music = skills ? skills->NowAudio.get() : nullptr) {
    music->stop();
    if (first) clip = music->clip;
    music->clip = MutekiAudio;
    music->play();
  }
  // takeDamage() does not test isMuteki_; against contacts, the star works by switching this
  // collider off.
  if (auto* d = DamageCollider.get()) d->setEnabled(false);
  co_await qv::wait(seconds);
  // For example, a star takes serial 1 and a second one, picked up before it ends, takes 2. The
  // first wakes, finds 1 against 2 and leaves everything to the second.
  if (mine != mutekiSerial_) co_return;  // a later star still runs
  isMuteki_ = false;
  // Looked up again because the manager or its audio source may have gone or changed during the
  // wait.
  skills = setSkillManager.get();
  if (qv::AudioSource* music = skills ? skills->NowAudio.get() : nullptr) {
    music->stop();
    music->clip = clip;
    music->play();
  }
  if (auto* o = Muteki.get()) o->setActive(false);
  if (auto* o = preCol.get()) o->setActive(false);
  if (auto* d = DamageCollider.get()) d->setEnabled(true);
  setMaterial(0);
}

namespace {
// A hazard as the hit list names it: the spawned object it belongs to, and the
// part that touched when that is another one.
/// The hazard's template (and part), written into a buffer kept across hits.
std::string_view hazardName(const qv::GameObject& o) {
  // The returned view points into this one buffer, so it holds only until the next call; a caller
  // that keeps the name must copy it.
  static std::string name = [] {
    std::string s;
    s.reserve(256);
    return s;
  }();
  const qv::GameObject* root = &o;
  while (root->parentObject()) root = root->parentObject();
  name.clear();
  // A part "Blade" under a root "Saw" gives "Saw/Blade"; an object without a parent gives just its
  // own name.
  if (root != &o) name.append(root->name()).append("/");
  name.append(o.name());
  return name;
}
}  // namespace

void CharactorController::takeDamage(const qv::GameObject& hazard) {
  HPmanager* hp = hpM.get();
  if (!hp || hp->isNoDam) return;
  // The last heart is lost without a blink.
  if (hp->HPnum != 0 && hp->HPnum != 1) startRoutine(HitBlink());
  playFeedback(damageFeel);
  // Hearts are read on both sides of Damage(), so the record gets the real loss: 3 before and 2
  // after is 1, and an unchanged count is 0.
  const int before = static_cast<int>(hp->HPnum);
  hp->Damage();
  // A run that cannot be lost takes contacts at zero hearts too: they count, losing none.
  const int after = static_cast<int>(hp->HPnum);
  RunRecord::current().hit(hazardName(hazard), before - after, after, hp->gameOverStarted());
}

// Five rounds of 0.05 s off and 0.05 s on, about half a second. Each round ends with the renderer
// on, so the blink leaves the character visible.
qv::Routine CharactorController::HitBlink() {
  for (int i = 0; i < 5; ++i) {
    if (auto* r = _renderer.get()) r->setEnabled(false);
    co_await qv::wait(0.05f);
    if (auto* r = _renderer.get()) r->setEnabled(true);
    co_await qv::wait(0.05f);
  }
}

void CharactorController::runEndingChecks() {
  const float y = transform().position().y;
  if ((y > 9 || y < -5) && !OnceGameOver) EndRun("left the stage");
  // Both strips of one thin block touch a character beside its end: no crush.
  if (isCeil && isGround && crush.squeezed()) {
    // Only unbroken squeezing adds up, since one frame without it sets delta to 0. At 0.125 s a
    // frame, the third frame in a row reaches 0.375 and ends the run.
    delta += qv::Time::deltaTime();
    if (delta > 0.3f) {
      delta = 0;
      if (!OnceGameOver) EndRun("crushed");
    }
  } else {
    delta = 0;
  }
}

void CharactorController::EndRun(const std::string& cause) {
  // Set before the manager is looked up, so a missing one is not tried again every frame while the
  // character stays outside the stage.
  OnceGameOver = true;
  HPmanager* hp = hpM.get();
  if (!qv::require(hp, gameObject(), "HPmanager to end the run")) return;
  hpN = hp->HPnum;
  RunRecord::current().hit(cause, static_cast<int>(hpN), 0, true);
  // Counts against the copy hpN because HPnum shrinks inside the loop: from 3 hearts, a test
  // against HPnum would stop after two rounds with one heart left.
  for (int k = 0; k < hpN; ++k) {
    hp->HPnum = hp->HPnum - 1;
    hp->HPDown(1, true);
  }
  hp->startRoutine(hp->GameOver());
}

// Turns held buttons and contact flags into limits, gravity and animator parameters. The order
// matters, since later steps override earlier ones: gravity chosen for a ceiling or the down
// button gives way to UsualGravity in step 14 when the character is on the ground.
void CharactorController::movementStep() {
  qv::Rigidbody2D* rb = rg2d.get();
  if (!rb) return;
  // 1-2: limit reset and drive direction (left wins when both are held)
  if (!isWater && !isSpeed) velLimit = UsualLimit;
  if (isRightButton) x = 1;
  if (isLeftButton) x = -1;
  // 3: running
  const bool running = isGround && std::fabs(rb->velocity().x) > 0.3f && !isRightWall && !isLeftWall;
  if (running) {
    // runOnce remembers that the effects are on, so the feedback starts once per stretch of
    // running and not on every frame.
    if (!runOnce) {
      if (auto* r = RunFel.get()) r->setActive(true);
      playFeedback(RunFeel);
      runOnce = true;
    }
  } else {
    if (auto* r = RunFel.get()) r->setActive(false);
    if (auto* f = RunFeel.get()) f->stop();
    runOnce = false;
  }
  // 4: climbing
  if (!isGround && !isCeil && ((isRightWall && x > 0) || (isLeftWall && x < 0))) {
    // Climbing needs drive towards the wall: letting go of the button sets x to 0, and the next
    // frame takes the other branch.
    setParam(param::isClimb, true);
    setParam(param::isWallJump, false);
  } else {
    setParam(param::isClimb, false);
  }
  // 5-7
  if (auto* a = anim.get()) a->setFloat(param::speed, std::fabs(x * speed));
  // Applies the gravity left by the previous frame and the water handlers; whatever the steps
  // below choose reaches the body at the next call.
  rb->setGravityScale(NowGravity);
  setParam(param::isWarp, isWarp);
  setParam(param::isTyakuti, isTyakuti);
  // 8
  if (!isGround) {
    setParam(param::isTame, false);
    if (auto* s = RunSmoke.get(); s && s->activeSelf()) s->setActive(false);
  }
  // 9: fall-speed cap
  if (rb->velocity().y < velLimitY) rb->setVelocity({rb->velocity().x, velLimitY});
  // 10: jump fever first, then the speed state
  powerTimers();
  // 11
  velX = rb->velocity().x;
  // Both speeds are taken after the fall cap, so the write in step 17 puts back the capped
  // vertical speed.
  const float vy = rb->velocity().y;
  // 12: ceiling
  if (isCeil) {
    setParam(param::isBigJump, false);
    setParam(param::isWallJump, false);
    setParam(param::isCeil, true);
    // Holding down swaps the ceiling's gravity for the usual one. The airborne branches of step 13
    // leave a ceiling contact alone, so this choice lasts unless the character is also on the
    // ground.
    NowGravity = isDownButton ? UsualGravity : chara::kCeilGravity;
    setParam(param::CeilWalk, std::fabs(velX) > 1.5f);
  } else if (!isWater) {
    // Not done in water, where it would overwrite the gravity set by onTriggerStay().
    NowGravity = UsualGravity;
  }
  // 13: down button
  auto clearLowPoses = [this] {
    setParam(param::CeilWalk, false);
    setParam(param::isCeil, false);
    setParam(param::isSliding, false);
    setParam(param::isDown, false);
  };
  if (isDownButton && isGround) {
    // A moving character slides, with its own limit and a push along x; a nearly still one only
    // takes the low pose. With no direction held x is 0, so the slide gets the limit but no push.
    // In water the water's limit stays.
    if (std::fabs(velX) > 0.1f) {
      if (!isWater) velLimit = SlidingLimit;
      setParam(param::isSliding, true);
      rb->addForce({x * SlidingForce, 0.0f}, ForceMode2D::Force);
    } else {
      setParam(param::isDown, true);
    }
  } else if (isDownButton && !isCeil && !isWater) {
    clearLowPoses();
    // Despite its name, DownVelocity serves as a gravity scale here. It lasts while the button is
    // held; after the release, step 12 goes back to UsualGravity.
    NowGravity = DownVelocity;
  } else if (!isCeil) {
    clearLowPoses();
  }
  // 14: on ground
  if (isGround) {
    setParam(param::isJump, false);
    setParam(param::isFall, false);
    setParam(param::isWallJump, false);
    isWallJump = false;
    NowGravity = UsualGravity;
    if (auto* s = RunSmoke.get(); s && !s->activeSelf()) s->setActive(true);
  }
  // 15-16
  if (vy > TameTime) setParam(param::isJump, true);
  // The margin keeps a tiny downward speed from counting as a fall: -0.05 changes nothing, -0.2 in
  // the air does.
  if (vy < -0.1f && !isGround) {
    setParam(param::isBigJump, false);
    setParam(param::isFall, true);
  }
  // 17: horizontal limit
  if (std::fabs(velX) > velLimit) rb->setVelocity({velLimit * sign(velX), vy});
  // 18: facing (left alone while warping or without drive)
  if (!isWarp) {
    // A scale of -1 on x mirrors the object together with its children. Both lines write the whole
    // scale, so a size set elsewhere would be lost here.
    if (x < 0) transform().setLocalScale({-1.0f, 1.0f, 1.0f});
    if (x > 0) transform().setLocalScale({1.0f, 1.0f, 1.0f});
  }
}

// --- helpers ----------------------------------------------------------------------

void CharactorController::setParam(const char* name, bool v) {
  // An absent animator is skipped, so callers set parameters without testing for one.
  if (auto* a = anim.get()) a->setBool(name, v);
}

void CharactorController::playFeedback(const qv::Ref<qv::FeedbackSet>& f) {
  if (auto* set = f.get()) set->play();  // an absent optional set is skipped
}

// Moves an existing object and spawns nothing, so a second jump takes the effect away from where
// the first one left it.
void CharactorController::placeAt(const qv::Ref<qv::GameObject>& obj, glm::vec3 pos) {
  if (auto* o = obj.get()) o->transform().setPosition(pos);
}
