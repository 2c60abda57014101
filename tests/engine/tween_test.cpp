/*
 * Checks single tweens on a real Engine: their timing, easing, loops, ways of stopping and ties to
 * a target. Most tests animate a float held by a component, through a getter and a setter, and
 * advance time with run() in steps of known length. Values are compared with hand-worked ones, and
 * completion callbacks are counted to show that they fire once or not at all. The Tween handle
 * kept by a test may outlive the tween itself, and some tests use it afterwards on purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"

using namespace qv;

namespace {
// A plain value to tween, owned by a component so that it has a life of its own.
struct Dial : Behaviour {
  float value = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  GameObject& spawn(const std::string& name = "obj") {
    return engine_.spawn(name, [](GameObject& o) { o.addComponent<Dial>(); });
  }
  // The component is passed as the target as well as captured by reference in both lambdas. The
  // tween has to end with the component, or the lambdas would refer to a dead object.
  static Tween dialTo(Dial& d, float end, float seconds) {
    return Tweens::to(
        d, [&d] { return d.value; }, [&d](float v) { d.value = v; }, end, seconds);
  }
  void run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt);
  }
  Engine engine_{1};
  // Taken from engine_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  TweenSystem& tweens_ = engine_.system<TweenSystem>();
};
}  // namespace

// Four frames of 0.1 s leave the 0.5 s tween running and the fifth ends it. The end must be the
// given vector to the last bit, although its components have no exact float form. Further frames
// and a late complete() must not raise the count.
TEST_F(TweenTest, MoveEndsExactlyOnItsEndAndCompletesOnce) {
  GameObject& o = spawn();
  const glm::vec3 end(3.3f, -1.7f, 0.1f);
  int completed = 0;
  Tween t = Tweens::move(o, end, 0.5f).onComplete([&] { ++completed; });
  run(4, 0.1f);
  EXPECT_TRUE(t.isActive());
  EXPECT_TRUE(tweens_.isTweening(o));
  run(1, 0.1f);
  EXPECT_EQ(o.transform().position(), end);  // exact, not merely near
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.isActive());
  run(5, 0.1f);
  t.complete();  // a finished handle ignores further calls
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens_.activeCount(), 0u);
}

// Half way through, the out-quad curve gives 1 - (1 - 0.5)^2 = 0.75, where a linear one would give
// 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Dial& d = *spawn().getComponent<Dial>();
  dialTo(d, 1.0f, 1.0f);
  run(1, 0.5f);
  EXPECT_NEAR(d.value, 0.75f, 1e-6f);
}

// The start value is read when the delay is over, so the change to 4 counts: 4 + (10 - 4) * 0.1 =
// 4.6. A start value read at creation would give 1.0.
TEST_F(TweenTest, StartValueIsTakenAfterTheDelayAndLeftoverTimeIsKept) {
  Dial& d = *spawn().getComponent<Dial>();
  dialTo(d, 10.0f, 1.0f).setEase(Ease::Linear).setDelay(0.5f);
  run(2, 0.2f);  // 0.4 s: still waiting
  EXPECT_EQ(d.value, 0.0f);
  d.value = 4;   // moved by someone else before the tween starts
  run(1, 0.2f);  // 0.6 s: 0.1 s past the delay
  EXPECT_NEAR(d.value, 4.6f, 1e-5f);
}

TEST_F(TweenTest, TweenStartedDuringAFrameFirstAdvancesOnTheNext) {
  struct Starter : Behaviour {
    Dial* dial = nullptr;
    void update() override {
      // Starts a single tween, from inside the first frame's update. The value must still be 0
      // after that frame and 0.25 after the next.
      if (Time::frameCount() == 1) dialTo(*dial, 1.0f, 1.0f).setEase(Ease::Linear);
    }
  };
  Dial& d = *spawn().getComponent<Dial>();
  engine_.spawn("starter", [&](GameObject& o) { o.addComponent<Starter>().dial = &d; });
  run(1, 0.25f);
  EXPECT_EQ(d.value, 0.0f);
  run(1, 0.25f);
  EXPECT_FLOAT_EQ(d.value, 0.25f);
}

// At 1.25 s the second loop is a quarter done: Restart is at 0.25 again, Yoyo is on its way down
// at 1 - 0.25, and Incremental adds to the previous end, 1 + 0.25. The third Yoyo loop runs
// forward, so it ends on 1, while three Incremental loops add up to 3.
TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    float at1_25, atEnd;
  };
  const Case cases[] = {
      {LoopType::Restart, 0.25f, 1.0f}, {LoopType::Yoyo, 0.75f, 1.0f}, {LoopType::Incremental, 1.25f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // A fresh object for each case, so that the value starts at 0 and no earlier case leaves a
    // trace.
    Dial& d = *spawn().getComponent<Dial>();
    int completed = 0;
    dialTo(d, 1.0f, 1.0f).setEase(Ease::Linear).setLoops(3, c.type).onComplete([&] { ++completed; });
    run(5, 0.25f);
    EXPECT_FLOAT_EQ(d.value, c.at1_25);
    run(7, 0.25f);  // 3 s in all
    EXPECT_FLOAT_EQ(d.value, c.atEnd);
    EXPECT_EQ(completed, 1);
  }
  Dial& endless = *spawn().getComponent<Dial>();
  Tween t = dialTo(endless, 1.0f, 0.5f).setLoops(-1, LoopType::Yoyo);
  run(100, 0.25f);
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(t.loop(), 50);  // 25 s of 0.5 s loops
}

// Each tween is stopped at 0.5 s. A plain kill leaves the value there and reports nothing; the
// other two jump to the end value and call onComplete once.
TEST_F(TweenTest, KillCompleteAndKillWithComplete) {
  struct Case {
    const char* name;
    void (*stop)(Tween&);
    float value;
    int completed;
  };
  const Case cases[] = {{"kill", [](Tween& t) { t.kill(); }, 0.5f, 0},
                        {"complete", [](Tween& t) { t.complete(); }, 1.0f, 1},
                        {"kill(true)", [](Tween& t) { t.kill(true); }, 1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dial& d = *spawn().getComponent<Dial>();
    int completed = 0;
    Tween t = dialTo(d, 1.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    run(2, 0.25f);
    c.stop(t);
    EXPECT_FALSE(t.isActive());
    // Another 1.0 s is more than the tween had left, so one that was still alive would change the
    // value or the count.
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(d.value, c.value);
    EXPECT_EQ(completed, c.completed);
  }
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
  GameObject& a = spawn("a");
  GameObject& b = spawn("b");
  int completed = 0;
  Tweens::moveX(a, 5, 1.0f).onComplete([&] { ++completed; });
  Tweens::moveY(a, 5, 1.0f).onComplete([&] { ++completed; });
  Tweens::moveX(b, 5, 1.0f).onComplete([&] { ++completed; });
  run(1, 0.1f);
  EXPECT_EQ(tweens_.activeCount(), 3u);
  // Ends both tweens of this object at their end values and fires their callbacks, without
  // touching the tween on the other object.
  tweens_.complete(a);
  EXPECT_EQ(a.transform().position(), glm::vec3(5, 5, 0));
  EXPECT_FALSE(tweens_.isTweening(a));
  EXPECT_EQ(completed, 2);
  tweens_.kill(b);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(tweens_.activeCount(), 0u);
}

TEST_F(TweenTest, DiesSilentlyWithItsTargetNotWithItsStarter) {
  GameObject& starter = spawn("starter");
  GameObject& target = spawn("target");
  Dial& dial = *target.getComponent<Dial>();
  int calls = 0;
  Tweens::moveX(target, 10, 1.0f).onComplete([&] { ++calls; });
  Tween onComponent = dialTo(dial, 1.0f, 1.0f).onUpdate([&] { ++calls; }).onComplete([&] { ++calls; });
  engine_.destroy(&starter);
  run(2, 0.1f);
  EXPECT_EQ(tweens_.activeCount(), 2u);
  // The frames so far have already counted onUpdate calls. From here on only calls made after the
  // destroy request count.
  calls = 0;
  engine_.destroy(&target);
  // Long enough for both 1 s tweens to finish if they had survived, so a stray onComplete would
  // show in the count.
  run(20, 0.1f);
  EXPECT_EQ(calls, 1);  // the last onUpdate of the frame the destroy was asked in
  EXPECT_FALSE(onComponent.isActive());
  EXPECT_EQ(tweens_.activeCount(), 0u);
  onComponent.kill(true);  // handle to a dead tween: harmless
}

// During the pause the unscaled tween gets 2 * 0.25 s and the scaled one nothing. After it the
// scaled tween goes on from 0, without catching up on the time it missed.
TEST_F(TweenTest, IgnoringTheTimeScaleKeepsRunningWhileTheGameIsPaused) {
  Dial& scaled = *spawn().getComponent<Dial>();
  Dial& realTime = *spawn().getComponent<Dial>();
  dialTo(scaled, 1.0f, 1.0f).setEase(Ease::Linear);
  dialTo(realTime, 1.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);
  Time::setTimeScale(0);
  run(2, 0.25f);
  EXPECT_EQ(scaled.value, 0.0f);
  EXPECT_FLOAT_EQ(realTime.value, 0.5f);
  Time::setTimeScale(1);
  run(1, 0.25f);
  EXPECT_FLOAT_EQ(scaled.value, 0.25f);
}

// Values are rounded to the nearest integer: the four frames give 1.25, 2.5, 3.75 and 5, reported
// as 1, 3, 4 and 5.
TEST_F(TweenTest, IntegerTweenReportsEachNewValue) {
  GameObject& o = spawn();
  std::vector<int> up, down;
  Tweens::integer(o, 0, 5, 1.0f, [&](int v) { up.push_back(v); }).setEase(Ease::Linear);
  Tweens::integer(o, 1000, 0, 1.0f, [&](int v) { down.push_back(v); }).setEase(Ease::Linear);
  run(4, 0.25f);
  EXPECT_EQ(up, (std::vector<int>{1, 3, 4, 5}));  // 2 is skipped: a frame covered it
  EXPECT_EQ(down, (std::vector<int>{750, 500, 250, 0}));
}
