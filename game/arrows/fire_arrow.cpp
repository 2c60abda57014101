#include "game/arrows/fire_arrow.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_motion.h"
#include "game/events/event.h"
#include "game/run/run_names.h"

void FireArrow::start() {
  if (Event::ArrowSD) speed = SD;
  auto& rnd = qv::engine().random();
  glm::vec3 aim;
  if (fireType == FIreType::top)
    aim = {static_cast<float>(rnd.range(RandomMin, RandomMax)), y, 0};
  else
    aim = {static_cast<float>(x), static_cast<float>(rnd.range(RandomMin, RandomMax)), 0};
  arrows::turnAlong(gameObject(), arrows::towards(transform().position(), aim));
  qv::GameObject* self = &gameObject();
  qv::Tweens::move(gameObject(), aim, speed).onComplete([self] { qv::engine().destroy(self); });
}

void FireArrow::leaveFire(float rotation) {
  if (done_) return;
  done_ = true;
  if (firePrefab) {
    const glm::vec3 p = transform().position();
    qv::engine().spawn(firePrefab, {p.x, p.y, 0}, rotation);
  }
  qv::engine().destroy(&gameObject());
}

void FireArrow::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  if (o.compareTag(run::tag::Character)) {
    done_ = true;
    qv::engine().destroy(&gameObject());
  } else if (o.compareTag(run::tag::Ground) && fireType == FIreType::top) {
    leaveFire(0);
  } else if (o.compareTag(run::tag::RightWall) && fireType == FIreType::left) {
    leaveFire(90);
  } else if (o.compareTag(run::tag::LeftWall) && fireType == FIreType::right) {
    leaveFire(-90);
  }
}
