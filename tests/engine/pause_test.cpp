// The engine's pause: every clock but the wall clock stands still, nothing of
// the simulation advances, and resuming continues exactly where it stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

using namespace qv;

namespace {

// Counts every kind of progress the engine makes for it.
struct Counter : Behaviour {
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  std::vector<std::string> steps;
  std::vector<bool> focus;
  void update() override { ++updates; }
  void fixedUpdate() override { ++fixedUpdates; }
  void lateUpdate() override { ++lateUpdates; }
  void onApplicationFocus(bool f) override { focus.push_back(f); }
  Routine gameWait() {
    co_await wait(0.5f);
    steps.push_back("game");
  }
  Routine realWait() {
    co_await waitRealtime(0.5f);
    steps.push_back("real");
  }
};

// A pause menu: keeps running, on the wall clock.
struct Menu : Behaviour {
  Menu() { updatesWhilePaused = true; }
  float wall = 0;
  int updates = 0;
  void update() override {
    ++updates;
    wall += Time::wallDeltaTime();
  }
};

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(kDt);
  }
  static constexpr float kDt = 0.02f;
  Engine engine_{1};
};

}  // namespace

TEST_F(PauseTest, NothingAdvancesWhilePausedAndResumingContinuesWhereItStopped) {
  GameObject& o = engine_.spawn("o", [](GameObject& g) { g.addComponent<Counter>(); });
  auto& c = *o.getComponent<Counter>();
  GameObject& menuObj = engine_.spawn("menu", [](GameObject& g) { g.addComponent<Menu>(); });
  auto& menu = *menuObj.getComponent<Menu>();
  c.startRoutine(c.gameWait());
  c.startRoutine(c.realWait());
  Tweens::moveX(o, 10.0f, 1.0f).setEase(Ease::Linear);
  Tweens::moveY(o, 10.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);  // ignores the time scale, not a pause
  run(10);                                                              // 0.2 s
  const Clock before = engine_.clock();
  const glm::vec3 at = o.transform().position();
  const int updates = c.updates, fixed = c.fixedUpdates, late = c.lateUpdates;

  EXPECT_FALSE(engine_.pausedNext());
  engine_.setPaused(true);
  EXPECT_FALSE(engine_.paused());  // from the next frame on
  EXPECT_TRUE(engine_.pausedNext());
  run(1500);  // 30 s
  EXPECT_TRUE(engine_.paused());
  EXPECT_TRUE(engine_.pausedNext());
  EXPECT_EQ(engine_.clock().time, before.time);
  EXPECT_EQ(engine_.clock().unscaledTime, before.unscaledTime);
  EXPECT_EQ(engine_.clock().deltaTime, 0.0f);
  EXPECT_EQ(o.transform().position(), at);  // neither tween moved
  EXPECT_EQ(c.updates, updates);
  EXPECT_EQ(c.fixedUpdates, fixed);
  EXPECT_EQ(c.lateUpdates, late);
  EXPECT_TRUE(c.steps.empty());  // neither wait ended, real time included
  EXPECT_EQ(menu.updates, 1510);
  EXPECT_NEAR(menu.wall, 1510 * kDt, 1e-3);
  EXPECT_NEAR(engine_.clock().wallTime, 1510 * kDt, 1e-3);

  engine_.setPaused(false);
  EXPECT_TRUE(engine_.paused());  // this frame is still paused, the next is not
  EXPECT_FALSE(engine_.pausedNext());
  run(15);  // 0.3 s more: 0.5 s of run time, the tweens half way
  EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-3);
  EXPECT_NEAR(o.transform().position().y, 5.0f, 1e-3);
  EXPECT_EQ(c.updates, updates + 15);
  EXPECT_NEAR(engine_.clock().time, 0.5, 1e-6);
  run(2);  // both waits end on the first frame past 0.5 s, as if there had been no pause
  EXPECT_EQ(c.steps, (std::vector<std::string>{"game", "real"}));
}

TEST_F(PauseTest, AFrameThatAsksForAPauseRunsToItsEnd) {
  // A pause asked from update() must not skip that frame's later steps, or a
  // paused run would drift from one that never paused.
  struct Asker : Behaviour {
    void update() override {
      if (Time::frameCount() == 3) engine().setPaused(true);
    }
  };
  GameObject& o = engine_.spawn("o", [](GameObject& g) {
    g.addComponent<Asker>();
    g.addComponent<Counter>();
  });
  run(5);
  auto& c = *o.getComponent<Counter>();
  EXPECT_EQ(c.lateUpdates, 3);
  EXPECT_EQ(c.updates, 3);
  EXPECT_NEAR(engine_.clock().time, 3 * kDt, 1e-6);
}

TEST_F(PauseTest, FocusReachesLiveComponentsAndANewSceneNeverStartsPaused) {
  engine_.registerScene("A", [](Scene& s) { s.create("o").addComponent<Counter>(); });
  engine_.loadNow("A");
  run(1);
  engine_.sendApplicationFocus(false);
  engine_.sendApplicationFocus(true);
  auto* c = engine_.find("o")->getComponent<Counter>();
  EXPECT_EQ(c->focus, (std::vector<bool>{false, true}));

  engine_.setPaused(true);
  run(2);
  ASSERT_TRUE(engine_.paused());
  engine_.load("A");
  run(2);
  EXPECT_FALSE(engine_.paused());
  EXPECT_GT(engine_.find("o")->getComponent<Counter>()->updates, 0);
}
