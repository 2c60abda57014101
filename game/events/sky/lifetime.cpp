/*
 * Schedules the object's removal once, at start, after `seconds`.
 */
#include "game/events/sky/lifetime.h"

#include "engine/core/engine.h"

void Lifetime::start() { qv::engine().destroy(&gameObject(), seconds); }
