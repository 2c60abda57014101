// A window frame's step: whole ticks, the rest carried, so game time keeps up
// with the clock however the frames fall; a stall gives at most the cap.
#include "engine/core/frame_step.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FrameStep, StepsAreWholeTicksAndGameTimeKeepsUpWithTheClock) {
  struct Case {
    const char* what;
    double frame, jitter;
  } cases[] = {
      {"144 Hz", 1.0 / 144, 0.0004}, {"60 Hz", 1.0 / 60, 0.001}, {"far faster than a tick", 0.0001, 0}};
  for (const Case& c : cases) {
    double owed = 0, clock = 0, given = 0;
    for (int i = 0; i < 100000; ++i) {
      const double elapsed = c.frame + (i % 2 ? c.jitter : -c.jitter);
      clock += elapsed;
      const float dt = qv::measuredStep(owed, elapsed);
      const double ticks = dt * qv::kStepTicksPerSecond;
      ASSERT_EQ(ticks, std::floor(ticks)) << c.what;
      given += dt;
    }
    EXPECT_LT(clock - given, 1 / qv::kStepTicksPerSecond) << c.what << ": less than a tick behind";
    EXPECT_GE(clock - given, -1e-9) << c.what << ": never ahead (but for rounding in the sums)";
  }
}

TEST(FrameStep, AStallGivesAtMostTheCapAndIsNotMadeUpLater) {
  double owed = 0;
  EXPECT_EQ(qv::measuredStep(owed, 5.0), qv::kMaxStepTicks / qv::kStepTicksPerSecond);
  EXPECT_EQ(owed, 0);
  EXPECT_EQ(qv::measuredStep(owed, 1.0 / 64), 32 / qv::kStepTicksPerSecond);
}

}  // namespace
