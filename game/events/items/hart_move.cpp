/*
 * Adds up frame time and starts a brief scale shake whenever the sum passes two seconds.
 */
#include "game/events/items/hart_move.h"

#include "engine/core/time.h"
#include "engine/tween/shake_tweens.h"

void HartMove::update() {
  delta += qv::Time::deltaTime();
  if (delta > 2) {
    delta = 0;
    qv::Tweens::shakeScale(gameObject(), 0.2f, 0.1f, 10, 90, false);
  }
}
