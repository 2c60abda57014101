#pragma once
// The real run scene with a list of probe events in place of the real ones, and
// with the arrow stream off: the director, items and bonus objects are what a
// test sees.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "game/events/event.h"
#include "game/events/event_generator.h"
#include "game/events/event_root.h"
#include "game/events/rare_event_manager.h"
#include "game/run/run_debug.h"
#include "game/scenes/sample_scene.h"
#include "run_fixture.h"

/// An event that notes when it was spawned and ends itself after `runFor` seconds.
class ProbeEvent : public EventRoot {
 public:
  static inline std::vector<double> spawnedAt;  // game time of each creation step
  static inline std::vector<bool> flaggedAtStart;
  float runFor = 3;
  void start() override {
    spawnedAt.push_back(qv::Time::time());
    flaggedAtStart.push_back(isdubble);
    startRoutine(run());
  }

 private:
  qv::Routine run() {
    co_await qv::wait(runFor);
    EndEvent();
  }
};

inline qv::Template probeEvent(const std::string& name, float runFor = 3) {
  return {name, [runFor](qv::GameObject& o) { o.addComponent<ProbeEvent>().runFor = runFor; }};
}

class EventSceneTest : public RunSceneTest {
 protected:
  /// The events the scene is built with; a test may change them before SetUp.
  std::vector<scenes::EventEntry> events{{probeEvent("ProbeA"), "テスト"}};

  void SetUp() override {
    ProbeEvent::spawnedAt.clear();
    ProbeEvent::flaggedAtStart.clear();
    RunDebug::reset();
    RunSceneTest::SetUp();
    reload(events);
  }
  void TearDown() override {
    RunDebug::reset();
    RunSceneTest::TearDown();
  }
  /// Rebuilds the run scene with `list` in place of the real events.
  void reload(std::vector<scenes::EventEntry> list) {
    events = std::move(list);
    auto copy = events;
    engine.registerScene("EventScene", [copy](qv::Scene& s) { scenes::buildSampleScene(s, copy); });
    qv::Log::clear();
    ASSERT_TRUE(engine.loadNow("EventScene"));
    calm();
    eve = engine.find("Event")->getComponent<Event>();
    gen = engine.find("EventGenerator")->getComponent<EventGenerator>();
    // Only the probes come: the run's rare events wait here for a test that wants them.
    auto* rare = engine.find("RareEventManager")->getComponent<RareEventManager>();
    rareEvents = std::move(rare->RareEvents);
    rare->RareEvents.clear();
    chara = engine.findWithTag("Player");
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    loadedAt = qv::Time::time();
  }
  /// Game seconds since the scene loaded.
  double now() const { return qv::Time::time() - loadedAt; }

  Event* eve = nullptr;
  EventGenerator* gen = nullptr;
  std::vector<qv::Template> rareEvents;  // the real rare list, taken out of the timer
  double loadedAt = 0;
};
