/*
 * Turns the two animator flags into a downward step and a choice of sprite; push wins if both are
 * set.
 */
#include "game/events/stage/panch_motion.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/events/event_names.h"

void PanchMotion::update() {
  qv::Animator* a = animator.get();
  if (!a) return;
  const bool push = a->getBool(param::isPush);
  const bool back = a->getBool(param::isBack);
  if (push) {
    glm::vec3 p = transform().position();
    // The clamp stops a long frame at lowestY, and also lifts a fist that starts below it.
    const float y = std::max(lowestY, p.y - pushSpeed * qv::Time::deltaTime());
    if (y != p.y) {
      p.y = y;
      transform().setPosition(p);
    }
  }
  if (auto* r = look.get()) r->sprite = back && !push ? backSprite : pushSprite;
}
