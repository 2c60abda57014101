// The side mode through the real binary: its scene name starts it headlessly,
// side arrows fly, and a character that stands still loses.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

TEST(SideModeRun, StandingStillItLaunchesSideArrowsAndEndsInGameOver) {
  e2e::Scratch scratch;
  const e2e::RunResult r =
      e2e::quiver("--headless --scene SideScene --seconds 120 --seed 3" + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"scene\":\"SideScene\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"game_over\":true"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"arrows_spawned\":0,"), std::string::npos) << r.out;
  // Unable to lose, it sees the family's own arrows: the red side arrow's re-aims
  // and the yellow touch part write their log lines.
  const e2e::RunResult seen = e2e::quiver(
      "--headless --scene SideScene --seconds 60 --seed 2 --invulnerable --verbose" + scratch.dataArg());
  ASSERT_EQ(seen.status, 0) << seen.out;
  EXPECT_NE(seen.out.find("isHoming"), std::string::npos);
  EXPECT_NE(seen.out.find("\"game_over\":false"), std::string::npos) << seen.out;
}
