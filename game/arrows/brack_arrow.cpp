#include "game/arrows/brack_arrow.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_motion.h"
#include "game/arrows/arrow_rules.h"

void BrackArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  startRoutine(Fly());
}

qv::Routine BrackArrow::Fly() {
  // A side arrow aims at a height of its own range, not RandomMin..RandomMax.
  const glm::vec3 aim = arrowType == ArrowType::top
                            ? arrows::aimFromTop(RandomMin, RandomMax, y)
                            : glm::vec3(static_cast<float>(x), qv::engine().random().range(-1.4f, 0.5f), 0);
  arrows::turnAlong(gameObject(), arrows::towards(transform().position(), aim));
  co_await qv::wait(1.0f);
  qv::Tweens::move(gameObject(), aim, speed).onComplete([this] { end(); });
}

void BrackArrow::end() {
  // The glide's end is not a dodge, even inside the zone.
  arrows::endClosed(gameObject(), kaihiCheck);
}

void BrackArrow::onTriggerEnter(qv::Collider2D& other) {
  if (arrows::hitsCharacter(other)) end();
}
