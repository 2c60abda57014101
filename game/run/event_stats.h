#pragma once
// What the director, the rare timer and the pickups did in the current run, for
// the headless report. Reset when the run scene is built.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"

struct EventStats {
  struct Spawn {
    std::string name;              // the event's class
    double at = 0;                 // run seconds (game time since the run scene started)
    qv::Ref<qv::GameObject> root;  // the spawned event
    bool director = false;         // the director's pick: it runs until it raises the end flag
    double until = -1;             // run seconds when it was over (-1: still running)
  };
  static inline std::vector<Spawn> events;
  /// A lost heart, or a game over, and what caused it.
  struct Hit {
    std::string cause;  // the hazard's template (and part), or how the run was left
    std::string event;  // the events running then, joined by "+"; empty between events
    double at = 0;      // run seconds
    int lost = 1;       // hearts it took (none at zero hearts in a run that cannot be lost)
    int hearts = 0;     // hearts left after it
    bool gameOver = false;
  };
  static inline std::vector<Hit> hits;
  static inline long itemsSpawned = 0;  // items and hearts
  static inline long itemsPicked = 0;
  static inline long bonusSpawned = 0;  // balloons and presents
  static inline long bonusPaid = 0;     // score paid by bonus objects

  static inline double runStart = 0;  // game time at the run scene's build

  /// Run seconds now.
  static double now() { return qv::Time::time() - runStart; }
  static void record(const std::string& name, qv::GameObject* root, bool director) {
    events.push_back({name, now(), root, director});
  }
  /// The director's event raised the end flag.
  static void directorEventEnded() {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->director && it->until < 0) {
        it->until = now();
        return;
      }
  }
  /// Notes when an event outside the director's sequence (a rare one) is over:
  /// its object is gone.
  static void noteEnds() {
    for (Spawn& s : events) {
      if (s.director || s.until >= 0) continue;
      const qv::GameObject* o = s.root.get();
      if (!o || o->isDestroying()) s.until = now();
    }
  }
  /// The events running now, oldest first, joined by "+".
  static std::string running() {
    noteEnds();
    std::string out;
    for (const Spawn& s : events)
      if (s.until < 0) out += (out.empty() ? "" : "+") + s.name;
    return out;
  }
  static void hit(std::string cause, int lost, int hearts, bool gameOver) {
    hits.push_back({std::move(cause), running(), now(), lost, hearts, gameOver});
  }

  static void reset() {
    runStart = qv::Time::time();
    events.clear();
    hits.clear();
    itemsSpawned = itemsPicked = bonusSpawned = bonusPaid = 0;
  }
};
