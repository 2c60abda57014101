#include "game/arrows/green_arrow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/event.h"
#include "game/run/kaihi_check.h"
#include "game/run/run_names.h"

void GreenArrow::start() {
  if (Event::ArrowSD) speed = SD;
  startRoutine(Fly());
}

qv::Routine GreenArrow::Fly() {
  arrows::turnAlong(gameObject(), glm::vec2(bendR));
  co_await qv::wait(1.0f);
  leg(true);
}

void GreenArrow::leg(bool right) {
  const glm::vec3 bend = right ? bendR : bendL;
  arrows::turnAlong(gameObject(), glm::vec2(bend));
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
  if (!other.gameObject().compareTag(run::tag::Character)) return;
  if (auto* k = kaihiCheck.get()) k->isDestroy = true;
  qv::engine().destroy(&gameObject());
}
