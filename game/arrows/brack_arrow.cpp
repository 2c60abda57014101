#include "game/arrows/brack_arrow.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_motion.h"
#include "game/events/event.h"
#include "game/run/kaihi_check.h"
#include "game/run/run_names.h"

void BrackArrow::start() {
  if (Event::ArrowSD) speed = SD;
  startRoutine(Fly());
}

qv::Routine BrackArrow::Fly() {
  auto& rnd = qv::engine().random();
  glm::vec3 aim;
  if (arrowType == ArrowType::top)
    aim = {static_cast<float>(rnd.range(RandomMin, RandomMax)), y, 0};
  else
    aim = {static_cast<float>(x), rnd.range(-1.4f, 0.5f), 0};
  arrows::turnAlong(gameObject(), arrows::towards(transform().position(), aim));
  co_await qv::wait(1.0f);
  qv::Tweens::move(gameObject(), aim, speed).onComplete([this] { end(); });
}

void BrackArrow::end() {
  // The glide's end is not a dodge, even inside the zone.
  if (auto* k = kaihiCheck.get()) k->isDestroy = true;
  qv::engine().destroy(&gameObject());
}

void BrackArrow::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(run::tag::Character)) end();
}
