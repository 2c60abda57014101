/*
 * Destroys its own object after one timed wait in a routine.
 */
#include "game/events/ground/fire_manager.h"

#include "engine/core/engine.h"

void FireManager::start() { startRoutine(burn()); }

qv::Routine FireManager::burn() {
  co_await qv::wait(kBurnSeconds);
  qv::engine().destroy(&gameObject());
}
