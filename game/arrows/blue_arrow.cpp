/*
 * Aims once at start, holds still for a second behind a warning line, then flies at constant
 * velocity. start fixes the direction that the BlueStart routine later uses, and both a hit on the
 * character and leaving the stage finish through end, which closes the near-miss sensor.
 */
#include "game/arrows/blue_arrow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/arrows/arrow_rules.h"

void BlueArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  glm::vec3 aim;
  switch (arrowType) {
    case ArrowType::top:
      aim = arrows::aimFromTop(RandomMin, RandomMax, y);
      break;
    case ArrowType::right:
    case ArrowType::left:
      aim = arrows::aimFromSide(x, RandomMin, RandomMax);
      break;
    case ArrowType::ForceField: {
      auto& rnd = qv::engine().random();
      // A force-field arrow has no fixed coordinate: x and y are drawn separately from the same
      // range.
      const int ax = rnd.range(RandomMin, RandomMax);
      const int ay = rnd.range(RandomMin, RandomMax);
      aim = {static_cast<float>(ax), static_cast<float>(ay), 0};
      break;
    }
  }
  const glm::vec3 pos = transform().position();
  if (blueLine) {
    qv::GameObject& l = qv::engine().spawn(blueLine, pos, 0, &gameObject());
    // Zeroed relative to the arrow, so the turn below also swings the line onto the flight path.
    l.transform().setLocalPosition({0, 0, 0});
    l.transform().setLocalRotation(0);
    line_ = l;
  }
  dir_ = arrows::towards(pos, aim);
  arrows::turnAlong(gameObject(), dir_);
  startRoutine(BlueStart());
}

qv::Routine BlueArrow::BlueStart() {
  co_await qv::wait(1.0f);
  if (auto* a = audioSource.get()) a->play();
  if (auto* l = line_.get()) l->setActive(false);
  // dir_ has length one, so the arrow's pace is exactly `speed` at any angle.
  if (auto* b = rg2d.get()) b->setVelocity(speed * dir_);
}

void BlueArrow::update() {
  look_.update(spriteRenderer);
  const glm::vec3 p = transform().position();
  if (std::abs(p.x) > 9 || std::abs(p.y) > 9) end();
}

void BlueArrow::end() { arrows::endClosed(gameObject(), kaihiCheck); }

void BlueArrow::onTriggerEnter(qv::Collider2D& other) {
  if (arrows::hitsCharacter(other)) end();
}
