#pragma once
// What the director, the rare timer and the pickups did in the current run, for
// the headless report. Reset when the run scene is built.
#include <string>
#include <vector>

#include "engine/core/time.h"

struct EventStats {
  struct Spawn {
    std::string name;  // the event's class
    double at = 0;     // run seconds (game time since the run scene started)
  };
  static inline std::vector<Spawn> events;
  static inline long itemsSpawned = 0;  // items and hearts
  static inline long itemsPicked = 0;
  static inline long bonusSpawned = 0;  // balloons and presents
  static inline long bonusPaid = 0;     // score paid by bonus objects

  static inline double runStart = 0;  // game time at the run scene's build

  /// Run seconds now.
  static double now() { return qv::Time::time() - runStart; }
  static void record(const std::string& name) { events.push_back({name, now()}); }

  static void reset() {
    runStart = qv::Time::time();
    events.clear();
    itemsSpawned = itemsPicked = bonusSpawned = bonusPaid = 0;
  }
};
