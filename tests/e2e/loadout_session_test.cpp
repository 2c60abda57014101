// The loadout through the real binary: a move and an ability picked by taps on
// the title's page, seen in force in the run that follows, and again after a
// restart of the game.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_support.h"
#include "game/skills/skill_numbers.h"

namespace {

std::string field(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":([^,}]+)"))) return "";
  return m[1];
}

}  // namespace

TEST(LoadoutSession, AMoveAndAnAbilityPickedByTapsAreInForceInTheRunAndAfterARestart) {
  e2e::Scratch scratch;
  // Open the page, tap warp twice, switch to the abilities, page to the
  // double jump and tap it twice, go back and start; then warp twice.
  const std::string pick = scratch.file("pick.txt",
                                        "1.0 tap SkillB\n"
                                        "1.6 tap SkillIcon2\n"
                                        "1.9 tap SkillIcon2\n"
                                        "2.2 tap AbilityTab\n"
                                        "2.4 tap SkillRightB\n"
                                        "2.6 tap AbilityIcon3\n"
                                        "2.9 tap AbilityIcon3\n"
                                        "3.2 tap BackB\n"
                                        "3.8 tap StartB\n"
                                        "6.0 touch -4 0\n"
                                        "7.0 touch 5 1\n");
  e2e::RunResult r = e2e::quiver("--headless --seconds 8 --invulnerable --input " + pick + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"SampleScene\"") << r.out;
  EXPECT_EQ(field(r.out, "skill"), std::to_string(skills::Speed)) << r.out;
  EXPECT_EQ(field(r.out, "ability"), std::to_string(skills::Wjump)) << r.out;
  EXPECT_EQ(field(r.out, "warps"), "2") << r.out;
  EXPECT_NEAR(std::stod(field(r.out, "x")), 5, 0.3) << r.out;  // where the last touch sent it

  // A new process: only the save store remembers the choice.
  const std::string start = scratch.file("start.txt", "1.0 tap StartB\n3.0 touch -3 1\n");
  r = e2e::quiver("--headless --seconds 4 --invulnerable --input " + start + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(field(r.out, "skill"), std::to_string(skills::Speed)) << r.out;
  EXPECT_EQ(field(r.out, "ability"), std::to_string(skills::Wjump)) << r.out;
  EXPECT_EQ(field(r.out, "warps"), "1") << r.out;

  // A run with nothing equipped reports none.
  e2e::Scratch fresh;
  r = e2e::quiver("--headless --scene SampleScene --seconds 1" + fresh.dataArg());
  EXPECT_EQ(field(r.out, "skill"), "null") << r.out;
  EXPECT_EQ(field(r.out, "ability"), "null") << r.out;
  EXPECT_EQ(field(r.out, "shots_fired"), "0") << r.out;
}

TEST(LoadoutSession, ThePracticeSceneFiresAMoveFromItsButtonAndLeavesForTheTitleBookingNothing) {
  e2e::Scratch scratch;
  const std::string play = scratch.file("practice.txt",
                                        "1.0 tap PracticeB\n"
                                        "2.0 tap PracticeSkillB3\n"
                                        "2.5 touch 4 2\n"
                                        "3.0 touch -4 2\n");
  e2e::RunResult r = e2e::quiver("--headless --seconds 3.5 --input " + play + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"Practice\"") << r.out;
  EXPECT_EQ(field(r.out, "shots_fired"), "2") << r.out;
  const std::string back = scratch.file("back.txt", "1.0 tap PracticeB\n30.0 tap PracticeBackB\n");
  r = e2e::quiver("--headless --seconds 31 --input " + back + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"StartScene\"") << r.out;
  EXPECT_EQ(field(r.out, "title_visits"), "2") << r.out;
  EXPECT_EQ(field(r.out, "run_scores"), "[]") << r.out;
}
