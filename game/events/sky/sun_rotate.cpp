/*
 * Turns its object each frame and emits from its position on a timer; the turn depends on the
 * frame rate, the emissions on game time.
 */
#include "game/events/sky/sun_rotate.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

void SunRotate::update() {
  transform().setLocalRotation(transform().localRotation() + r);
  delta += qv::Time::deltaTime();
  if (delta <= span) return;
  delta = 0;
  if (needle) go = qv::engine().spawn(needle, transform().position());
}
