/*
 * Moves the side arrows in three ways: black and blue tween once to an aim, green repeats two
 * relative legs in a routine, and red sets a velocity and renews it on a clock. Each start calls
 * launchRules before anything reads speed, then settles its place or aim and sets off. Touching
 * the character ends an arrow through the virtual remove.
 */
#include "game/arrows/side/side_arrows.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_motion.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_rules.h"
#include "game/arrows/side/side_launcher.h"
#include "game/run/player_information.h"
#include "game/run/world_manager.h"

// --- shared -----------------------------------------------------------------------

void SideArrow::launchRules(bool tints) {
  arrows::slowAtLaunch(speed, SD);
  if (tints && WorldManager::isAllBlack)
    if (auto* r = spriteRenderer.get()) r->color = {0, 0, 0, 1};
}

void SideArrow::remove() { qv::engine().destroy(&gameObject()); }

void SideArrow::onTriggerEnter(qv::Collider2D& other) {
  if (arrows::hitsCharacter(other)) remove();
}

// --- black and blue ---------------------------------------------------------------

void SideGlideArrow::start() {
  launchRules(isBlue());
  RandomMin = -3;
  RandomMax = 1;
  aim = arrows::aimFromSide(x, RandomMin, RandomMax);
  // Comes before the turn: the blue line is spawned as a child with local rotation 0, so the turn
  // below carries it along.
  beforeGlide();
  arrows::turnAlong(gameObject(), arrows::towards(transform().position(), aim));
  startRoutine(Glide());
}

qv::Routine SideGlideArrow::Glide() {
  if (isBlue()) {
    co_await qv::wait(1.0f);
    endWarning();
  }
  qv::GameObject* self = &gameObject();
  // Here speed is a duration, so a slowed arrow needs an SD larger than speed: 4 instead of 2
  // doubles the flight time.
  qv::Tweens::move(gameObject(), aim, speed).onComplete([self] { qv::engine().destroy(self); });
}

void SideBlueArrow::beforeGlide() {
  if (!blueLine) return;
  qv::GameObject& l = qv::engine().spawn(blueLine, transform().position(), 0, &gameObject());
  l.transform().setLocalPosition({0, 0, 0});
  l.transform().setLocalRotation(0);
  line = l;
}

void SideBlueArrow::endWarning() {
  if (auto* l = line.get()) l->setActive(false);
}

// --- green --------------------------------------------------------------------------

void SideGreenArrow::start() {
  launchRules(true);
  place();
  startRoutine(ZigZag());
}

qv::Routine SideGreenArrow::ZigZag() {
  // Has no exit of its own; update removes the arrow once it is below -7 or beyond 9 sideways.
  for (bool right = true;; right = !right) {
    const glm::vec3 leg = right ? bendR : bendL;
    arrows::turnAlong(gameObject(), {leg.x, leg.y});
    // The leg is added to the current position, so each pair shifts the arrow by bendR + bendL:
    // {2, -1} and {-2, -1} take it down 2.
    qv::Tweens::move(gameObject(), transform().position() + leg, speed);
    co_await qv::wait(speed);
  }
}

void SideGreenArrow::update() {
  const glm::vec3 p = transform().position();
  if (p.y < -7 || std::abs(p.x) > 9) remove();
}

void GreenLeft::place() {
  if (qv::GameObject* o = qv::engine().findWithTag(tag::ArrowGeneratorLeft))
    if (auto* g = o->getComponent<ArrowGeneratorLeft>()) arrowGenerator = *g;
  // The upper bound is excluded: -3, -2 or -1.
  const float y = static_cast<float>(qv::engine().random().range(-3, 0));
  const float x = arrowGenerator ? arrowGenerator->arrowStartPosX : transform().position().x;
  transform().setPosition({x, y, 0});
}

void GreenRight::place() {
  if (qv::GameObject* o = qv::engine().findWithTag(tag::ArrowGeneratorRight))
    if (auto* g = o->getComponent<ArrowGeneratorRight>()) arrowGenerator = *g;
}

// --- red ------------------------------------------------------------------------------

void RedLeft::flyAt(glm::vec3 target) {
  aim = target;
  const glm::vec2 d = arrows::towards(transform().position(), aim);
  arrows::turnAlong(gameObject(), d);
  if (auto* b = rg2d.get()) b->setVelocity(speed * d);
}

void RedLeft::start() {
  launchRules(true);
  if (PlayerInformation* info = PlayerInformation::find()) {
    PlayerInfo = *info;
    info->PlayerPositionGet();
    flyAt(info->PlayerPos);
  } else {
    flyAt(transform().position() + glm::vec3(-1, 0, 0));
  }
}

void RedLeft::reAim() {
  if (homing >= homingLimit) return;
  // Counts even when the player information is gone; the arrow then keeps its velocity.
  ++homing;
  if (PlayerInformation* info = PlayerInfo.get()) {
    info->PlayerPositionGet();
    flyAt(info->PlayerPos);
  }
  qv::Log::write("homing");
}

void RedLeft::update() {
  delta += qv::Time::deltaTime();
  if (delta > homingtime) {
    delta = 0;
    reAim();
    qv::Log::write("isHoming");
  }
  // Tested after the re-aim above: with homingLimit 3 and homingtime 2 the arrow goes just after 6
  // s, and a limit of 0 removes it on the first update.
  if (homing == homingLimit) remove();
}
