/*
 * Turns button presses and trigger contacts into the movement that the derived characters share.
 * The button methods only record a direction or a request; update runs beforeCommon first, then
 * spends a jump request against the contact flags and caps horizontal speed. The trigger callbacks
 * keep those flags and swap in the limits and forces of water and pickups. x and NowGravity are
 * only stored here, for derived classes to apply.
 */
#include "game/characters/alt_charactor.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/events/event.h"
#include "game/events/event_names.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/stage_contact.h"

namespace {
constexpr float kSpeedStateSeconds = 15;
constexpr float kAfterSpeedLimit = 5, kAfterSpeedDrive = 22;
constexpr float kSpeedItemLimit = 10;
constexpr float kCeilGravity = -3;
constexpr float kWallEffectOffset = 0.4f;
// Water and what leaving it restores.
constexpr float kWaterLimit = 2, kWaterGravity = 0.5f, kWaterWallJump = 10, kWaterSliding = 15,
                kWaterJump = 200;
constexpr float kDryWallJump = 20, kDrySliding = 25, kDryJump = 550, kDryLimit = 5, kDryGravity = 3;
constexpr float kBlinkStep = 0.05f;
constexpr int kBlinks = 5;
}  // namespace

void AltCharactor::play(const qv::Ref<qv::FeedbackSet>& f) {
  if (auto* s = f.get()) s->play();
}

void AltCharactor::RightTouch() {
  x = 1;
  isRightButton = true;
  isLeftButton = false;
}
void AltCharactor::LeftTouch() {
  x = -1;
  isLeftButton = true;
  isRightButton = false;
}
void AltCharactor::RightExit() {
  x = 0;
  isRightButton = isLeftButton = false;
}
void AltCharactor::LeftExit() { RightExit(); }
void AltCharactor::downTouch() { isDownButton = true; }
void AltCharactor::downExit() { isDownButton = false; }
void AltCharactor::JumpTouch() { isJump = true; }
void AltCharactor::JumpExit() {}

void AltCharactor::update() {
  beforeCommon();
  qv::Rigidbody2D* rb = rg2d.get();
  // The speed value itself marks the state: the pickup assigns this same constant, so the exact
  // comparison holds. After 15 seconds fixed values follow, not those held before the pickup.
  if (speed == UpSpeed) {
    Stime += qv::Time::deltaTime();
    if (Stime > kSpeedStateSeconds) {
      Stime = 0;
      velLimit = kAfterSpeedLimit;
      speed = kAfterSpeedDrive;
    }
  }
  if (isCeil) {
    NowGravity = isDownButton ? UsualGravity : kCeilGravity;
  } else if (isDownButton) {
    NowGravity = UsualGravity;
  }
  if (!rb) return;
  const glm::vec2 p = rb->position();
  // A ground jump clears isJump before the wall checks, so one press in a corner cannot also fire
  // a wall jump.
  if (isJump && isGround) {
    isJump = false;
    if (auto* e = jumpE.get()) e->transform().setPosition({p.x, p.y, 0.0f});
    play(jumpEffect);
    rb->addForce({0.0f, jumpForce}, qv::ForceMode2D::Force);
    ++jumps_;
  }
  if (isJump && isRightWall && !isWallJump) {
    isWallJump = true;
    if (auto* e = WallEffectR.get()) e->transform().setPosition({p.x - kWallEffectOffset, p.y, 0.0f});
    play(wallJumpEffectR);
    // With the default direction and the dry force of 20 this is an impulse of (-20, 10); in
    // water, at 10, it is (-10, 5).
    rb->addForce(WallJumpForce * forceDirectionL, qv::ForceMode2D::Impulse);
    ++wallJumps_;
  }
  if (isJump && isLeftWall && !isWallJump) {
    isWallJump = true;
    if (auto* e = WallEffectL.get()) e->transform().setPosition({p.x + kWallEffectOffset, p.y, 0.0f});
    play(wallJumpEffectL);
    rb->addForce(WallJumpForce * forceDirectionR, qv::ForceMode2D::Impulse);
    ++wallJumps_;
  }
  // This must follow the wall checks: clearing isJump in the air any earlier would leave them no
  // request to act on. Landing re-arms the wall jump.
  if (isGround) {
    isWallJump = false;
    NowGravity = UsualGravity;
  } else {
    isJump = false;  // no air jumps: a press in the air counts only against a wall
  }
  const glm::vec2 v = rb->velocity();
  if (std::fabs(v.x) > velLimit) rb->setVelocity({velLimit * (v.x < 0 ? -1.0f : 1.0f), v.y});
}

void AltCharactor::onTriggerStay(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  StageContactFlags{isCeil, isRightWall, isLeftWall, isGround}.mark(o, true);
}

void AltCharactor::onTriggerExit(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  StageContactFlags{isCeil, isRightWall, isLeftWall, isGround}.mark(o, false);
  // Leaving water sets fixed dry values, whatever held before entry: a limit of 10 from a speed
  // pickup comes back as 5.
  if (o.compareTag(tag::water)) {
    qv::Log::write("ExitWater");
    WallJumpForce = kDryWallJump;
    SlidingForce = kDrySliding;
    jumpForce = kDryJump;
    velLimit = kDryLimit;
    NowGravity = kDryGravity;
  }
}

void AltCharactor::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  if (o.compareTag(tag::water)) {
    qv::Log::write("water");
    velLimit = kWaterLimit;
    // Set on the body directly because this class does not itself copy NowGravity to it.
    if (auto* rb = rg2d.get()) rb->setGravityScale(kWaterGravity);
    NowGravity = kWaterGravity;
    WallJumpForce = kWaterWallJump;
    SlidingForce = kWaterSliding;
    jumpForce = kWaterJump;
  }
  if (o.compareTag(tag::speed)) {
    play(ItemGetEffect);
    velLimit = kSpeedItemLimit;
    speed = UpSpeed;
  }
  if (o.compareTag(tag::Jump) || o.compareTag(tag::life)) play(ItemGetEffect);
  if (o.compareTag(tag::time)) {
    play(ItemGetEffect);
    Event::ArrowSD = true;
  }
  if (o.compareTag(tag::Damage)) {
    HPmanager* hp = hpM.get();
    // isDam is tested before it is set, so further hits start no second blink while it stays true.
    if (hp && !hp->isDam) startRoutine(HitBlink());
    if (hp) hp->isDam = true;
  }
}

// Five rounds of 0.05 s off and 0.05 s on last about half a second and end visible. The renderer
// is fetched anew after each wait, as it may be gone by then.
qv::Routine AltCharactor::HitBlink() {
  for (int i = 0; i < kBlinks; ++i) {
    if (auto* r = _renderer.get()) r->setEnabled(false);
    co_await qv::wait(kBlinkStep);
    if (auto* r = _renderer.get()) r->setEnabled(true);
    co_await qv::wait(kBlinkStep);
  }
}
