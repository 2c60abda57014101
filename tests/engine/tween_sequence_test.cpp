/*
 * Plays tween sequences on a real Engine with fixed frame lengths and compares the result with
 * times worked out by hand. Callbacks made by note() write "what@frame" into a journal shared by
 * the fixture, so one list comparison checks both order and timing, while positions are read from
 * the transforms. A test builds its sequence first and then calls run(), since sequences advance
 * only while frames run. The expected frame numbers count the first frame run as 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"

using namespace qv;

namespace {
class TweenSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  GameObject& spawn(const std::string& name = "obj") { return engine_.spawn(name, nullptr); }
  // Journal entry "what@frame".
  std::function<void()> note(const std::string& what) {
    // The frame number is read when the callback fires, not when note() is called. The text is
    // captured by value because the argument is usually a temporary.
    return [this, what] { journal_.push_back(what + "@" + std::to_string(Time::frameCount())); };
  }
  void run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt);
  }
  Engine engine_{1};
  std::vector<std::string> journal_;
};
}  // namespace

// The tweens x and y share 0-0.3 s, the interval ends at 0.6 s and x2 ends at 1.0 s. The prepended
// 0.1 s shifts all of it, including the inserted callback: 0.15 becomes 0.25 s, which the third
// 0.1 s frame is the first to reach. The run goes four frames past the end, so an entry fired
// twice would show up.
TEST_F(TweenSequenceTest, AppendJoinIntervalsAndCallbacksKeepTheirTimes) {
  GameObject& o = spawn();
  Tweens::sequence(o)
      .append(Tweens::moveX(o, 1, 0.3f).onComplete(note("x")))
      .join(Tweens::moveY(o, 1, 0.3f).onComplete(note("y")))
      .appendInterval(0.3f)
      .appendCallback(note("mid"))
      .append(Tweens::moveX(o, 2, 0.4f).onComplete(note("x2")))
      .insertCallback(0.15f, note("early"))
      .prependInterval(0.1f)  // everything 0.1 s later: 1.1 s in all
      .onComplete(note("done"));
  run(15, 0.1f);
  const std::vector<std::string> want{"early@3", "x@4", "y@4", "mid@7", "x2@11", "done@11"};
  EXPECT_EQ(journal_, want);
  EXPECT_EQ(o.transform().position(), glm::vec3(2, 1, 0));
}

// The first tween ends 0.05 s into the second frame, and the remaining 0.2 s must go to the next
// one. With linear easing x is then 1 + 2 * 0.667 = 2.333; if the leftover were dropped it would
// still be 1.
TEST_F(TweenSequenceTest, AnElementEndingMidFrameHandsOnItsLeftoverTime) {
  GameObject& o = spawn();
  Tweens::sequence(o)
      .append(Tweens::moveX(o, 1, 0.3f).setEase(Ease::Linear))
      .append(Tweens::moveX(o, 3, 0.3f).setEase(Ease::Linear));  // starts where the first ended
  run(2, 0.25f);                                                 // 0.5 s: the second has had 0.2 s
  EXPECT_NEAR(o.transform().position().x, 1 + 2 * (0.2f / 0.3f), 1e-5f);
}

// One loop is 1.0 s or 50 frames, so 40 loops must end on frame 2000 and not one earlier. A
// rounding error carried from loop to loop would move the later entries off their frames.
TEST_F(TweenSequenceTest, LoopsNeverDrift) {
  // 0.3 + 0.3 + 0.4 s with 0.02 s frames, which float cannot hold exactly.
  GameObject& o = spawn();
  std::vector<long> loopStarts, halfway;
  int completed = 0;
  Tweens::sequence(o)
      .appendCallback([&] { loopStarts.push_back(Time::frameCount()); })
      .append(Tweens::moveX(o, 1, 0.3f))
      .append(Tweens::moveX(o, 2, 0.3f))
      .append(Tweens::moveX(o, 3, 0.4f))
      .insertCallback(0.5f, [&] { halfway.push_back(Time::frameCount()); })
      .setLoops(40)
      .onComplete([&] { ++completed; });
  run(40 * 50 - 1, 0.02f);
  EXPECT_EQ(completed, 0);
  run(1, 0.02f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(o.transform().position().x, 3.0f);
  ASSERT_EQ(loopStarts.size(), 40u);
  ASSERT_EQ(halfway.size(), 40u);
  // The callback at time 0 fires in the first frame that plays a loop (1, 51, 101...), the one at
  // 0.5 s in the loop's 25th frame (25, 75, 125...).
  for (size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(loopStarts[i], 1 + 50 * static_cast<long>(i));
    EXPECT_EQ(halfway[i], 25 + 50 * static_cast<long>(i));
  }
}

// At 1.25 s the restarted sequence stands at 0.25 s of its length, halfway through the x move. The
// yoyo stands at 1.0 - 0.25 = 0.75 s, where x is done and y is half way. Steps of 0.25 s are exact
// in binary, which allows the comparisons without a tolerance.
TEST_F(TweenSequenceTest, RestartRewindsAndYoyoPlaysBack) {
  GameObject& a = spawn("a");
  GameObject& b = spawn("b");
  for (GameObject* o : {&a, &b}) {
    Tweens::sequence(*o)
        .append(Tweens::moveX(*o, 1, 0.5f).setEase(Ease::Linear))
        .append(Tweens::moveY(*o, 1, 0.5f).setEase(Ease::Linear))
        .setLoops(2, o == &a ? LoopType::Restart : LoopType::Yoyo);
  }
  run(5, 0.25f);                                               // 1.25 s: 0.25 s into the second loop
  EXPECT_EQ(a.transform().position(), glm::vec3(0.5f, 0, 0));  // y back at its start
  EXPECT_EQ(b.transform().position(), glm::vec3(1, 0.5f, 0));  // y on its way back
  run(3, 0.25f);
  EXPECT_EQ(a.transform().position(), glm::vec3(1, 1, 0));
  EXPECT_EQ(b.transform().position(), glm::vec3(0, 0, 0));
}

// The backward pass crosses the inner callback's time at 0.6 s, in frame 6, and must leave no
// entry there. The next forward pass begins at 0.8 s and reaches the inner callback 0.2 s later,
// in frame 10.
TEST_F(TweenSequenceTest, NestedCallbacksFireOnEveryForwardPassOfAYoyo) {
  GameObject& o = spawn();
  Sequence inner = Tweens::sequence()
                       .append(Tweens::moveX(o, 1, 0.2f).setEase(Ease::Linear))
                       .appendCallback(note("inner"));
  Sequence outer = Tweens::sequence(o)
                       .appendCallback(note("start"))
                       .append(inner)
                       .append(Tweens::moveY(o, 1, 0.2f))
                       .setLoops(-1, LoopType::Yoyo);
  run(13, 0.1f);  // forward 0-0.4 s, back 0.4-0.8 s, forward again, back
  const std::vector<std::string> want{"start@1", "inner@2", "start@8", "inner@10"};
  EXPECT_EQ(journal_, want);
  outer.complete();  // endless: ends the running (backward) loop, at the start
  EXPECT_EQ(o.transform().position(), glm::vec3(0));
  EXPECT_FALSE(outer.isActive());
}

// The owned sequence moves one object but has another as its target, so destroying that target
// must end it although the moved object lives on. The free one has no target and ignores the time
// scale: it gets 0.5 s during the pause and ends in frame 4.
TEST_F(TweenSequenceTest, LifetimeFollowsTheSequenceTargetAndTimeScale) {
  GameObject& owner = spawn("owner");
  GameObject& mover = spawn("mover");
  TweenSystem& tweens = engine_.system<TweenSystem>();
  Sequence owned = Tweens::sequence(owner).append(Tweens::moveX(mover, 1, 1.0f)).onComplete(note("owned"));
  Sequence free = Tweens::sequence()
                      .append(Tweens::moveY(mover, 1, 1.0f).setEase(Ease::Linear))
                      .setUpdate(true)
                      .onComplete(note("free"));
  EXPECT_EQ(tweens.activeCount(), 2u);  // the tweens inside count as part of their sequence
  Time::setTimeScale(0);
  run(2, 0.25f);
  EXPECT_EQ(mover.transform().position(), glm::vec3(0, 0.5f, 0));
  // Normal speed has to return before the long run. The owned sequence would then have time to
  // finish, so its missing journal entry shows that it ended with its target.
  Time::setTimeScale(1);
  engine_.destroy(&owner);
  run(10, 0.25f);
  EXPECT_FALSE(owned.isActive());
  EXPECT_EQ(journal_, std::vector<std::string>{"free@4"});
  EXPECT_FALSE(free.isActive());
}
