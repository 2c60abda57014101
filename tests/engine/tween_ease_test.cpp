/*
 * Checks the easing curves at their ends, outside their range and at chosen points in between, by
 * calling evaluateEase directly without an engine.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using namespace qv;

TEST(TweenEaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  // The loop relies on the enum running without gaps from 0 to InOutBounce; a curve added after
  // that one would not be covered.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(easeName(e));
    EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
    EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);  // clamped
    EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
  }
}

TEST(TweenEaseTest, MidpointsFollowTheCurves) {
  struct Case {
    Ease ease;
    float t, want;
  };
  // InOutQuad at 0.25 is 2 * 0.25² = 0.125, and at 0.75 it mirrors to 1 - 0.125 = 0.875. Back and
  // elastic curves may leave the range 0 to 1.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InOutExpo, 0.5f, 0.5f},       {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(easeName(c.ease));
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.want, 1e-5f);
  }
}
