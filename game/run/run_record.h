#pragma once
// What one run did, for the headless report: the events the director and the
// rare timer spawned and when they were over, every lost heart and its cause,
// the arrows, items and bonus objects put on the stage and what the bonuses
// paid. The run scene owns its record (a RunRecordKeeper on its registry
// object), so a run starts with a fresh one and none outlives its scene unless
// a report holds it (share()).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"

struct RunRecord {
  struct Spawn {
    std::string name;              // the event's class
    double at = 0;                 // run seconds (game time since the run scene started)
    qv::Ref<qv::GameObject> root;  // the spawned event
    bool director = false;         // the director's pick: it runs until it raises the end flag
    double until = -1;             // run seconds when it was over (-1: still running)
  };
  /// A lost heart, or a game over, and what caused it.
  struct Hit {
    std::string cause;  // the hazard's template (and part), or how the run was left
    std::string event;  // the events running then, joined by "+"; empty between events
    double at = 0;      // run seconds
    int lost = 1;       // hearts it took (none at zero hearts in a run that cannot be lost)
    int hearts = 0;     // hearts left after it
    bool gameOver = false;
  };

  std::vector<Spawn> events;
  std::vector<Hit> hits;
  long arrowsSpawned = 0;  // every launcher, volley, force field and special-arrow clock
  long itemsSpawned = 0;   // items and hearts
  long itemsPicked = 0;
  long bonusSpawned = 0;               // balloons and presents
  long bonusPaid = 0;                  // score paid by bonus objects
  double runStart = qv::Time::time();  // game time at the run scene's build

  /// Run seconds now.
  double now() const { return qv::Time::time() - runStart; }
  void record(const std::string& name, qv::GameObject* root, bool director) {
    events.push_back({name, now(), root, director});
  }
  /// The director's event raised the end flag.
  void directorEventEnded() {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->director && it->until < 0) {
        it->until = now();
        return;
      }
  }
  /// Notes when an event outside the director's sequence (a rare one) is over:
  /// its object is gone.
  void noteEnds() {
    for (Spawn& s : events) {
      if (s.director || s.until >= 0) continue;
      const qv::GameObject* o = s.root.get();
      if (!o || o->isDestroying()) s.until = now();
    }
  }
  /// The events running now, oldest first, joined by "+".
  std::string running() {
    noteEnds();
    std::string out;
    for (const Spawn& s : events)
      if (s.until < 0) out += (out.empty() ? "" : "+") + s.name;
    return out;
  }
  void hit(std::string cause, int lost, int hearts, bool gameOver) {
    hits.push_back({std::move(cause), running(), now(), lost, hearts, gameOver});
  }

  /// The record of the run scene built last, while its scene (or a report) holds
  /// it; otherwise a record of no run, which nothing reports.
  static RunRecord& current() {
    if (std::shared_ptr<RunRecord> r = current_.lock()) return *r;
    return noRun();
  }
  /// The record that current() answers, for a report that reads it past its scene.
  static std::shared_ptr<RunRecord> share() { return current_.lock(); }
  /// A fresh record for a run scene being built: its keeper holds it.
  static std::shared_ptr<RunRecord> begin() {
    auto r = std::make_shared<RunRecord>();
    current_ = r;
    return r;
  }
  /// No run's record any more (a new process state).
  static void forget() {
    current_.reset();
    noRun() = RunRecord{};
  }

 private:
  static RunRecord& noRun() {
    static RunRecord none;
    return none;
  }
  static inline std::weak_ptr<RunRecord> current_;
};

/// The run scene's hold on its record.
class RunRecordKeeper : public qv::Behaviour {
 public:
  std::shared_ptr<RunRecord> record = RunRecord::begin();
};
