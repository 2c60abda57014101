/*
 * Schedules its own object for destruction `lifeTime` seconds after start.
 */
#include "game/arrows/arrow_fire.h"

#include "engine/core/engine.h"

void ArrowFire::start() { qv::engine().destroy(&gameObject(), lifeTime); }
