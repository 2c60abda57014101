/*
 * Adds up frame time until it passes a drawn threshold, then spawns the first template, marks it
 * rare, records it and draws the next, longer wait.
 */
#include "game/events/rare_event_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/events/event_root.h"
#include "game/run/run_record.h"

void RareEventManager::start() {
  RangeMin = 15;
  RangeMax = 120;
  time = qv::engine().random().range(RangeMin, RangeMax);
  if (debugFirst >= 0) time = debugFirst;
}

void RareEventManager::update() {
  delta += qv::Time::deltaTime();
  if (delta <= static_cast<float>(time)) return;
  delta = 0;
  // Without a usable template nothing drops, but the clock has restarted and a new wait is still
  // drawn.
  if (!RareEvents.empty() && RareEvents.front()) {
    const qv::Template& t = RareEvents.front();
    qv::GameObject& e = events::spawnEvent(t);
    // Outside the sequence: a rare event never raises the end flag.
    for (EventRoot* r : e.getComponents<EventRoot>()) r->isRare = true;
    go = e;
    RunRecord::current().record(t.name, &e, false);
  }
  RangeMin = 80;
  RangeMax = 220;
  time = qv::engine().random().range(RangeMin, RangeMax);
}
