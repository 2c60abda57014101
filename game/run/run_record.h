#pragma once
// What one run did, for the headless report: the events the director and the
// rare timer spawned and when they were over, every lost heart and its cause,
// the arrows, items and bonus objects put on the stage and what the bonuses
// paid. The run scene owns its record (a RunRecordKeeper on its registry
// object), so a run starts with a fresh one and none outlives its scene unless
// a report holds it (share()). Names are kept once each in the record's own
// pool and room is made up front, so a hit or a spawn in steady play allocates
// nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"

struct RunRecord {
  struct Spawn {
    std::string_view name;         // the event's class
    double at = 0;                 // run seconds (game time since the run scene started)
    qv::Ref<qv::GameObject> root;  // the spawned event
    bool director = false;         // the director's pick: it runs until it raises the end flag
    double until = -1;             // run seconds when it was over (-1: still running)
  };
  /// A lost heart, or a game over, and what caused it.
  struct Hit {
    std::string_view cause;  // the hazard's template (and part), or how the run was left
    std::string_view event;  // the events running then, joined by "+"; empty between events
    double at = 0;           // run seconds
    int lost = 1;            // hearts it took (none at zero hearts in a run that cannot be lost)
    int hearts = 0;          // hearts left after it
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

  RunRecord() {
    events.reserve(256);
    hits.reserve(1024);
    arena_.reserve(16384);
    kept_.reserve(256);
    scratch_.reserve(256);
  }

  /// Run seconds now.
  double now() const { return qv::Time::time() - runStart; }
  void record(std::string_view name, qv::GameObject* root, bool director) {
    events.push_back({keep(name), now(), root, director});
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
  std::string_view running() {
    noteEnds();
    scratch_.clear();
    for (const Spawn& s : events) {
      if (s.until >= 0) continue;
      if (!scratch_.empty()) scratch_ += '+';
      scratch_ += s.name;
    }
    return keep(scratch_);
  }
  void hit(std::string_view cause, int lost, int hearts, bool gameOver) {
    const std::string_view kept = keep(cause);
    hits.push_back({kept, running(), now(), lost, hearts, gameOver});
  }
  /// `name`, kept in this record's pool: the same text is kept once.
  std::string_view keep(std::string_view name) {
    for (std::string_view n : kept_)
      if (n == name) return n;
    const char* at;
    if (arena_.size() + name.size() <= arena_.capacity()) {
      // Within its reserve the arena never moves, so earlier views stay good.
      at = arena_.data() + arena_.size();
      arena_.insert(arena_.end(), name.begin(), name.end());
    } else {
      at = overflow_.emplace_back(std::make_unique<std::string>(name))->data();
    }
    return kept_.emplace_back(at, name.size());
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
  std::vector<char> arena_;                             // kept texts, back to back
  std::vector<std::string_view> kept_;                  // each kept text once
  std::vector<std::unique_ptr<std::string>> overflow_;  // texts past the arena's reserve
  std::string scratch_;                                 // running()'s join, reused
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
