/*
 * Runs the ready-made transform tweens (moves, paths, jumps, punches and shakes) and checks where
 * they pass and where they end. A table covers the end pose of each listed shortcut, and separate
 * tests look at the way there: the arc of a jump, the points of a path, and the bounds and
 * repeatability of a shake. End poses are compared exactly, points on the way with a tolerance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

using namespace qv;

namespace {
// The parts of a transform that a shortcut may change. Comparing all of them also shows that a
// tween leaves alone what it should not touch.
struct Pose {
  glm::vec3 position;
  float rotation;
  glm::vec3 scale;
};
Pose poseOf(const GameObject& o) {
  return {o.transform().position(), o.transform().rotation(), o.transform().localScale()};
}

class TweenTransformTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  // The start is away from the origin and differs in x and y, so returning to the start cannot be
  // confused with being reset to zero.
  GameObject& spawn() { return engine_.spawn("obj", nullptr, {1, 2, 0}); }
  void run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt);
  }
  Engine engine_{1};
};
}  // namespace

// In the table, single-axis moves keep the other coordinate, a relative move adds to the start (1
// + 0.5 = 1.5), a rotation of 720 is not wrapped to 0, and a uniform scale leaves z at 1.
TEST_F(TweenTransformTest, EveryShortcutEndsExactlyOnItsEnd) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject&)> make;
    Pose want;
  };
  const glm::vec3 one(1), start(1, 2, 0);
  const Case cases[] = {
      {"move",
       [](GameObject& o) {
         return Tweens::move(o, {4, -3, 0}, 0.7f);
       },
       {{4, -3, 0}, 0, one}},
      {"localMove",
       [](GameObject& o) {
         return Tweens::localMove(o, {0.3f, 0.7f, 0}, 0.7f);
       },
       {{0.3f, 0.7f, 0}, 0, one}},
      {"moveX", [](GameObject& o) { return Tweens::moveX(o, 7.1f, 0.7f); }, {{7.1f, 2, 0}, 0, one}},
      {"moveY", [](GameObject& o) { return Tweens::moveY(o, -0.9f, 0.7f); }, {{1, -0.9f, 0}, 0, one}},
      {"relative",
       [](GameObject& o) { return Tweens::localMoveX(o, 0.5f, 0.7f).setRelative(); },
       {{1.5f, 2, 0}, 0, one}},
      {"rotate", [](GameObject& o) { return Tweens::rotate(o, 720, 0.7f); }, {start, 720, one}},
      {"scale", [](GameObject& o) { return Tweens::scale(o, 2.5f, 0.7f); }, {start, 0, {2.5f, 2.5f, 1}}},
      {"path",
       [](GameObject& o) {
         return Tweens::path(o, {{3, 3, 0}, {5, 0, 0}}, 0.7f);
       },
       {{5, 0, 0}, 0, one}},
      {"closed path",
       [](GameObject& o) {
         // The closing flag adds the way back, so the end is the start position and not the last
         // point given.
         return Tweens::path(o, {{3, 3, 0}, {5, 0, 0}}, 0.7f, true);
       },
       {start, 0, one}},
      {"jump",
       [](GameObject& o) {
         return Tweens::jump(o, {6, 2, 0}, 3, 2, 0.7f);
       },
       {{6, 2, 0}, 0, one}},
      {"punch",
       [](GameObject& o) {
         return Tweens::punchPosition(o, {1, 1, 0}, 0.7f);
       },
       {start, 0, one}},
      {"punch scale",
       [](GameObject& o) {
         return Tweens::punchScale(o, {0.5f, 0.5f, 0}, 0.7f);
       },
       {start, 0, one}},
      {"punch rotation", [](GameObject& o) { return Tweens::punchRotation(o, 30, 0.7f); }, {start, 0, one}},
      {"shake", [](GameObject& o) { return Tweens::shakePosition(o, 0.7f, 0.5f); }, {start, 0, one}},
      {"shake scale", [](GameObject& o) { return Tweens::shakeScale(o, 0.7f, 0.3f); }, {start, 0, one}},
      {"shake rotation", [](GameObject& o) { return Tweens::shakeRotation(o, 0.7f, 20); }, {start, 0, one}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = spawn();
    bool moved = false;
    // Closed paths, punches and shakes end where they began, so the end pose alone would also pass
    // for a tween that did nothing. This records whether the pose ever left the start.
    c.make(o).onUpdate([&] {
      moved = moved || poseOf(o).position != start || poseOf(o).rotation != 0 || poseOf(o).scale != one;
    });
    // 0.8 s for tweens of 0.7 s: the extra frame makes sure the end is reached even if seven steps
    // of 0.1f add up to slightly less.
    run(8, 0.1f);
    const Pose p = poseOf(o);
    EXPECT_TRUE(moved);
    EXPECT_EQ(p.position, c.want.position);
    EXPECT_EQ(p.rotation, c.want.rotation);
    EXPECT_EQ(p.scale, c.want.scale);
  }
}

// Two jumps in 1 s take 0.5 s each, so the first peaks at 0.25 s. By then x has gone a quarter of
// the way from 1 to 5, which is 2, and y is the full height of 3 above the line.
TEST_F(TweenTransformTest, JumpArcsAboveTheStraightLine) {
  GameObject& o = spawn();
  Tweens::jump(o, {5, 2, 0}, 3, 2, 1.0f).setEase(Ease::Linear);
  run(1, 0.25f);  // top of the first of two jumps
  EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(o.transform().position().y, 2.0f + 3.0f, 1e-5f);
  run(1, 0.25f);  // landing between the jumps, on the line
  EXPECT_NEAR(o.transform().position().y, 2.0f, 1e-5f);
}

// From x = 1 the points at 3 and 5 make two stretches of equal length, so half the time must lead
// to the first point. The height must stay at 2, with no bulge between the points.
TEST_F(TweenTransformTest, PathPassesThroughItsPoints) {
  GameObject& o = spawn();
  Tweens::path(o, {{3, 2, 0}, {5, 2, 0}}, 1.0f).setEase(Ease::Linear);  // a straight line
  run(1, 0.5f);
  EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o.transform().position().y, 2.0f, 1e-5f);
}

TEST_F(TweenTransformTest, ShakeIsDeterministicForASeedAndStaysWithinItsStrength) {
  // Builds a separate engine for each run, so that the seed is the only difference between the
  // traces. The object starts at the origin, which makes each recorded position the shake's offset
  // itself.
  auto trace = [](uint64_t seed) {
    Engine e(seed);
    GameObject& o = e.spawn("obj", nullptr);
    Tweens::shakePosition(o, 1.0f, glm::vec3(0.5f, 0.25f, 0), 20, 90, false, false);
    std::vector<glm::vec3> out;
    for (int i = 0; i < 60; ++i) {
      e.frame(1.0f / 60);
      out.push_back(o.transform().position());
    }
    return out;
  };
  // Equal seeds must give the same 60 positions bit for bit, and another seed a different series.
  const auto a = trace(7), b = trace(7), c = trace(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The strength is a limit for each axis by itself, and an axis with strength 0 must not move at
  // all.
  for (const glm::vec3& p : a) {
    EXPECT_LE(std::abs(p.x), 0.5f + 1e-6f);
    EXPECT_LE(std::abs(p.y), 0.25f + 1e-6f);
    EXPECT_EQ(p.z, 0.0f);
  }
  // The 60th frame completes the 1 s, so the last sample is already back at the start.
  EXPECT_EQ(a.back(), glm::vec3(0));
}
