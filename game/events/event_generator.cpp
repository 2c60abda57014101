#include "game/events/event_generator.h"

#include "game/events/event.h"
#include "game/events/event_root.h"
#include "game/run/run_record.h"

void EventGenerator::update() {
  if (!isEvent) return;
  isEvent = false;
  const Event* e = eve.get();
  if (!e || e->number < 0 || e->number >= static_cast<int>(EvePre.size())) return;
  const qv::Template& t = EvePre[static_cast<size_t>(e->number)];
  if (!t) return;
  RunRecord::current().record(t.name, &events::spawnEvent(t), true);
}
