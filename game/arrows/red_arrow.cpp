/*
 * Drives the arrow by velocity: start aims at once and Begin launches after a one-second pause,
 * then update counts flight time and starts a tossin for each re-aim. Beyond 9 units on either
 * axis the arrow is destroyed.
 */
#include "game/arrows/red_arrow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/shake_tweens.h"
#include "game/arrows/arrow_rules.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"

void RedArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  startRoutine(Begin());
}

glm::vec2 RedArrow::aimAtTarget() {
  // With no player information the arrow aims one unit below itself, so it flies straight down.
  glm::vec3 target = transform().position() + glm::vec3(0, -1, 0);
  if (PlayerInformation* info = PlayerInformation::find()) {
    info->PlayerPositionGet();
    target = info->PlayerPos;
  }
  const glm::vec2 d = arrows::towards(transform().position(), target);
  arrows::turnAlong(gameObject(), d);
  return d;
}

qv::Routine RedArrow::Begin() {
  const glm::vec2 d = aimAtTarget();
  co_await qv::wait(1.0f);
  moving_ = true;
  if (auto* b = rg2d.get()) b->setVelocity(speed * d);
}

void RedArrow::update() {
  look_.update(spriteRenderer);
  const glm::vec3 p = transform().position();
  if (std::abs(p.x) > 9 || std::abs(p.y) > 9) {
    qv::engine().destroy(&gameObject());
    return;
  }
  if (!moving_) return;
  timer_ += qv::Time::deltaTime();
  if (timer_ > homingtime) {
    timer_ = 0;
    startRoutine(tossin());
  }
}

qv::Routine RedArrow::tossin() {
  // Past the limit the arrow keeps its last velocity.
  if (homing >= homingLimit) co_return;
  ++homing;
  // The direction is fixed before the shake, so a player who moves in those 0.8 s can dodge the
  // dash.
  const glm::vec2 d = aimAtTarget();
  // The drawn part shakes, so the body keeps its old velocity meanwhile.
  if (auto* l = look.get()) qv::Tweens::shakePosition(*l, 0.8f, 0.05f, 10, 90, false, false);
  co_await qv::wait(0.8f);
  if (auto* b = rg2d.get()) b->setVelocity(speed * 3.0f * d);
  if (auto* s = syun.get()) s->play();
}

void RedArrow::onTriggerEnter(qv::Collider2D& other) {
  if (arrows::hitsCharacter(other)) arrows::endClosed(gameObject(), kaihiCheck);
}
