#include "game/events/event_generator.h"

#include <string>

#include "engine/core/require.h"
#include "game/events/event.h"
#include "game/events/event_root.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"

void EventGenerator::update() {
  if (!isEvent) return;
  isEvent = false;
  const Event* e = eve.get();
  const int n = e ? e->number : -1;
  const qv::Template* t =
      n >= 0 && n < static_cast<int>(EvePre.size()) ? &EvePre[static_cast<size_t>(n)] : nullptr;
  // The director waits for the end flag: a pick that cannot be spawned ends at once.
  if (!qv::require(t && *t, gameObject(), "event template for number " + std::to_string(n))) {
    WorldManager::reEvent = true;
    return;
  }
  RunRecord::current().record(t->name, &events::spawnEvent(*t), true);
}
