/*
 * Aims the needle once at a random floor point, flies it there in a straight line and removes it
 * on arrival or on touching the character.
 */
#include "game/events/sky/sun_needle.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/run_names.h"

void SunNeedle::start() {
  const glm::vec3 from = transform().position();
  const glm::vec3 to{static_cast<float>(qv::engine().random().range(RandomMin, RandomMax)),
                     static_cast<float>(y), 0};
  // The needle's downward axis points at the target.
  const glm::vec2 d{to.x - from.x, to.y - from.y};
  // The added 90 turns the downward axis onto the path: straight down is -90 degrees, which gives
  // a rotation of 0.
  transform().setRotation(glm::degrees(std::atan2(d.y, d.x)) + 90);
  // A hit can remove the needle before the flight ends, so completion checks that it still exists.
  qv::Ref<qv::GameObject> self(gameObject());
  qv::Tweens::move(gameObject(), to, speed).onComplete([self] {
    if (auto* o = self.get()) qv::engine().destroy(o);
  });
}

void SunNeedle::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(tag::Character)) qv::engine().destroy(&gameObject());
}
