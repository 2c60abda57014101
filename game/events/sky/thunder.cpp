/*
 * Spawns a needle at its current position each time more than `span` seconds have built up.
 */
#include "game/events/sky/thunder.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

void Thunder::update() {
  delta += qv::Time::deltaTime();
  if (delta <= static_cast<float>(span)) return;
  delta = 0;
  if (needle) qv::engine().spawn(needle, transform().position());
}
