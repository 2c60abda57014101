// Pose selection from animator parameters: first matching rule wins, frame
// cycles advance with game time, and a rule change restarts its cycle.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/present/animator.h"
#include "engine/present/pose_animator.h"
#include "engine/present/sprite_renderer.h"

using namespace qv;

namespace {

class PoseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.registerScene("p", [](Scene& s) {
      GameObject& o = s.create("Figure");
      auto& a = o.addComponent<Animator>();
      auto& r = o.addComponent<SpriteRenderer>();
      auto& p = o.addComponent<PoseAnimator>();
      p.animator = a;
      p.target = r;
      p.setRules({
          {{{PoseCondition::IsTrue, "air"}, {PoseCondition::IsTrue, "up"}}, {"rise"}},
          {{{PoseCondition::IsTrue, "air"}}, {"fall"}},
          {{{PoseCondition::Greater, "speed", 1}}, {"run1", "run2", "run3"}, 10},
          {{}, {"idle"}},
      });
    });
    ASSERT_TRUE(engine.loadNow("p"));
    GameObject* o = engine.find("Figure");
    anim = o->getComponent<Animator>();
    look = o->getComponent<SpriteRenderer>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.05f);
  }
  Engine engine{1};
  Animator* anim = nullptr;
  SpriteRenderer* look = nullptr;
};

TEST_F(PoseFixture, FirstMatchingRuleWins) {
  struct Case {
    bool air, up;
    float speed;
    const char* pose;
  } cases[] = {
      {false, false, 0, "idle"},
      {true, true, 60, "rise"},  // both air rules match: the earlier one is taken
      {true, false, 60, "fall"},
      {false, true, 60, "run1"},
      {false, false, 0.5f, "idle"},  // below the threshold
  };
  for (const auto& c : cases) {
    anim->setBool("air", c.air);
    anim->setBool("up", c.up);
    anim->setFloat("speed", c.speed);
    anim->setBool("idleReset", true);
    anim->setFloat("speed", c.speed);
    frames(1);
    EXPECT_EQ(look->sprite, c.pose) << c.air << c.up << c.speed;
    anim->setBool("air", false);
    anim->setFloat("speed", 0);
    frames(1);  // back to idle so each case starts its rule afresh
  }
}

TEST_F(PoseFixture, CyclesAdvanceWithTimeAndLoop) {
  anim->setFloat("speed", 60);
  frames(1);
  EXPECT_EQ(look->sprite, "run1");
  frames(2);  // 0.1 s at 10 frames per second
  EXPECT_EQ(look->sprite, "run2");
  frames(4);  // 0.3 s: past the third frame, back to the first
  EXPECT_EQ(look->sprite, "run1");
}

// The match is kept between parameter changes: a new table, a sprite changed by
// someone else or a parameter written back to the same value must not leave it stale.
TEST_F(PoseFixture, KeptMatchFollowsTableSpriteAndParameters) {
  frames(1);
  EXPECT_EQ(look->sprite, "idle");
  look->sprite = "other";
  frames(1);
  EXPECT_EQ(look->sprite, "idle");  // the pose is put back every frame
  anim->setBool("air", true);
  anim->setBool("air", false);  // same value as before the frame: still idle
  frames(1);
  EXPECT_EQ(look->sprite, "idle");
  auto* poses = engine.find("Figure")->getComponent<PoseAnimator>();
  poses->setRules({{{{PoseCondition::IsFalse, "air"}}, {"ground"}}});
  frames(1);
  EXPECT_EQ(look->sprite, "ground");
  anim->setBool("air", true);
  frames(1);
  EXPECT_EQ(poses->currentRule(), -1);
  EXPECT_EQ(look->sprite, "ground");  // no rule matches: the last pose stays
}

// Names are found by text whatever buffer holds it, including one reused for
// another name of the same length.
TEST(AnimatorParams, FoundByTextInAnyBuffer) {
  Animator a;
  a.setBool("left", true);
  a.setFloat("left", 2.5f);  // floats are a namespace of their own
  char name[] = "left";
  EXPECT_TRUE(a.getBool(name));
  name[0] = 'r';
  name[1] = 'i';
  name[2] = 'g';
  name[3] = 'h';  // "righ": same address and length, another name
  EXPECT_FALSE(a.getBool(name));
  a.setBool(name, true);
  EXPECT_TRUE(a.getBool("righ"));
  EXPECT_TRUE(a.getBool(std::string("le") + "ft"));
  EXPECT_FLOAT_EQ(a.getFloat("left"), 2.5f);
  EXPECT_FLOAT_EQ(a.getFloat("none"), 0.0f);
  const uint64_t r = a.revision();
  a.setBool("left", true);  // unchanged value
  EXPECT_EQ(a.revision(), r);
  a.setBool("left", false);
  EXPECT_NE(a.revision(), r);
}

TEST(PoseFrames, NonLoopingCycleHoldsItsLastFrame) {
  PoseRule r{{}, {"a", "b"}, 4, false};
  EXPECT_EQ(PoseAnimator::frameAt(r, 0.1f), "a");
  EXPECT_EQ(PoseAnimator::frameAt(r, 0.3f), "b");
  EXPECT_EQ(PoseAnimator::frameAt(r, 5.0f), "b");
}

}  // namespace
