/*
 * Flies a zigzag as a chain of tweens: each finished leg starts the opposite one, so the chain has
 * no end of its own. update stops it by destroying the arrow once it is off the stage.
 */
#include "game/arrows/green_arrow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_rules.h"

void GreenArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  startRoutine(Fly());
}

qv::Routine GreenArrow::Fly() {
  // Shows the first leg's direction during the wait.
  arrows::turnAlong(gameObject(), glm::vec2(bendR));
  co_await qv::wait(1.0f);
  leg(true);
}

void GreenArrow::leg(bool right) {
  const glm::vec3 bend = right ? bendR : bendL;
  arrows::turnAlong(gameObject(), glm::vec2(bend));
  // The bend is an offset from the current position: from (2, 5), a bend of (1, -2) ends at (3,
  // 3).
  qv::Tweens::move(gameObject(), transform().position() + bend, speed).onComplete([this, right] {
    ++legs_;
    leg(!right);
  });
}

void GreenArrow::update() {
  look_.update(spriteRenderer);
  const glm::vec3 p = transform().position();
  // Leaving the stage is not a hit: the sensor is left alone.
  if (p.y < -7 || std::abs(p.x) > 9) qv::engine().destroy(&gameObject());
}

void GreenArrow::onTriggerEnter(qv::Collider2D& other) {
  if (arrows::hitsCharacter(other)) arrows::endClosed(gameObject(), kaihiCheck);
}
