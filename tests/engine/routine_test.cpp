/*
 * Checks when routines run, wait, resume and stop. Sequencer's coroutines append to a list of
 * steps at each stage, and the tests start them on a spawned component, step the engine by hand
 * with fixed frame times, and compare the list or the scheduler's count of running routines. Time
 * moves only through engine_.frame, so the frame on which a step appears can be worked out
 * exactly.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/routine/routine_scheduler.h"

using namespace qv;

namespace {
struct Sequencer : Behaviour {
  std::vector<std::string> steps;
  bool flag = false;

  // The frame number is taken after the wait, so the entry tells on which frame the routine was
  // resumed.
  Routine gameWait(float s) {
    steps.push_back("begin");
    co_await wait(s);
    steps.push_back("after-wait@" + std::to_string(Time::frameCount()));
  }
  Routine realWait(float s) {
    co_await waitRealtime(s);
    steps.push_back("real-done");
  }
  Routine sub() {
    co_await nextFrame();
    steps.push_back("sub");
  }
  Routine outer() {
    co_await sub();
    steps.push_back("outer-after-sub");
    co_await waitUntil([this] { return flag; });
    steps.push_back("until");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // The component lives on an object held by the engine, so the reference must not be used once
  // that object has been destroyed.
  Sequencer& make() {
    GameObject& o = engine_.spawn("seq", [](GameObject& g) { g.addComponent<Sequencer>(); });
    return *o.getComponent<Sequencer>();
  }
  Engine engine_{1};
};
}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndResumesOnFirstFrameAfterItsTime) {
  Sequencer& s = make();
  s.startRoutine(s.gameWait(0.05f));
  EXPECT_EQ(s.steps, std::vector<std::string>{"begin"});
  engine_.frame(0.02f);  // frame 1: 0.02
  engine_.frame(0.02f);  // frame 2: 0.04
  EXPECT_EQ(s.steps.size(), 1u);
  engine_.frame(0.02f);  // frame 3: 0.06 >= 0.05
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[1], "after-wait@3");
}

TEST_F(RoutineTest, GameWaitsFreezeUnderTimeScaleZeroRealTimeWaitsDoNot) {
  Sequencer& s = make();
  Time::setTimeScale(0);
  s.startRoutine(s.gameWait(0.1f));
  s.startRoutine(s.realWait(0.1f));
  // Ten frames make 0.2 s of real time, past the 0.1 s wait, while game time stands still.
  for (int i = 0; i < 10; ++i) engine_.frame(0.02f);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin", "real-done"}));
  Time::setTimeScale(1);
  for (int i = 0; i < 6; ++i) engine_.frame(0.02f);
  EXPECT_EQ(s.steps.size(), 3u);
}

TEST_F(RoutineTest, SubSequencesAndConditions) {
  Sequencer& s = make();
  s.startRoutine(s.outer());
  engine_.frame(0.02f);
  // When sub ends, outer goes on within the same frame, so both entries are there after one frame.
  EXPECT_EQ(s.steps, (std::vector<std::string>{"sub", "outer-after-sub"}));
  engine_.frame(0.02f);
  s.flag = true;
  engine_.frame(0.02f);
  EXPECT_EQ(s.steps.back(), "until");
}

TEST_F(RoutineTest, StopsWithItsOwnerOnDestroyAndDeactivation) {
  Sequencer& a = make();
  a.startRoutine(a.gameWait(0.1f));
  engine_.destroy(&a.gameObject());
  engine_.frame(0.02f);
  EXPECT_EQ(engine_.routines().running(), 0u);

  Sequencer& b = make();
  b.startRoutine(b.gameWait(0.05f));
  // Switching off and straight on again, with no frame between, is enough to end the routine; ten
  // frames (0.2 s) then pass its 0.05 s wait without a new step.
  b.gameObject().setActive(false);
  b.gameObject().setActive(true);
  for (int i = 0; i < 10; ++i) engine_.frame(0.02f);
  EXPECT_EQ(b.steps, std::vector<std::string>{"begin"});  // never resumed
  // A disabled component keeps its routines.
  b.startRoutine(b.gameWait(0.05f));
  b.setEnabled(false);
  for (int i = 0; i < 5; ++i) engine_.frame(0.02f);
  // The steps are the stopped routine's "begin", then "begin" and the after-wait entry of the
  // second one.
  EXPECT_EQ(b.steps.size(), 3u);
}

// An unloaded scene takes its routines with it; another scene's keep running.
TEST_F(RoutineTest, SceneUnloadStopsOnlyItsOwnRoutines) {
  for (const char* name : {"Main", "Extra"}) {
    engine_.registerScene(name, [](Scene& s) {
      s.create("seq").addComponent<Sequencer>();
      s.create("seq2").addComponent<Sequencer>();
    });
  }
  engine_.loadNow("Main");
  engine_.loadAdditive("Extra");
  engine_.frame(0.02f);
  std::vector<Sequencer*> kept;
  for (Scene* s : {engine_.sceneNamed("Main"), engine_.sceneNamed("Extra")}) {
    for (const auto& o : s->objects()) {
      auto* q = o->getComponent<Sequencer>();
      q->startRoutine(q->gameWait(0.05f));
      q->startRoutine(q->realWait(0.05f));
      // Only Main's components are kept, because Extra's go away with their scene and must not be
      // read afterwards.
      if (s->name() == "Main") kept.push_back(q);
    }
  }
  // Two scenes with two objects each and two routines per object make 8; unloading Extra takes 4
  // of them.
  EXPECT_EQ(engine_.routines().running(), 8u);
  engine_.unload("Extra");
  engine_.frame(0.02f);
  EXPECT_EQ(engine_.routines().running(), 4u);
  for (int i = 0; i < 5; ++i) engine_.frame(0.02f);
  EXPECT_EQ(engine_.routines().running(), 0u);
  for (Sequencer* q : kept) EXPECT_EQ(q->steps.size(), 3u);
}
