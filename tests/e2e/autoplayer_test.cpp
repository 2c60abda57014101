// The autoplayer plays well: on seeds it was never tuned on, it lasts a minute
// or more in the main mode and far longer than a blind presser.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "e2e_support.h"
#include "headless/headless_runner.h"

namespace {

// Held out: the autoplayer was tuned on seeds 1-20 only; these never guided it.
constexpr uint64_t kHeldOutFirst = 101, kHeldOutLast = 112;

// Seconds survived in one run from the run scene, up to a cap.
std::vector<double> survival(bool bot, const std::string& dataDir) {
  std::vector<double> t;
  for (uint64_t seed = kHeldOutFirst; seed <= kHeldOutLast; ++seed) {
    headless::HeadlessOptions opt;
    opt.scene = "SampleScene";
    opt.seconds = 600;
    opt.runs = 1;
    opt.seed = seed;
    opt.bot = bot;
    opt.randomPresser = !bot;
    opt.dataDir = dataDir;
    headless::HeadlessResult r;
    std::string error;
    EXPECT_TRUE(headless::runHeadless(opt, r, error)) << error;
    EXPECT_EQ(r.bot, bot);
    t.push_back(r.gameOverAt >= 0 ? r.gameOverAt : opt.seconds);
  }
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Measured on the held-out seeds: a median of 69 s for the autoplayer against
// 6 s for the random presser (seeds 1-20, which it was tuned on: 74 s and 6 s).
TEST(Autoplayer, LastsAMinuteOnHeldOutSeedsAndFourTimesARandomPresser) {
  e2e::Scratch scratch;
  const std::vector<double> bot = survival(true, scratch.data());
  const std::vector<double> random = survival(false, scratch.data());
  EXPECT_GE(median(bot), 60) << "median of the autoplayer's runs";
  EXPECT_GE(median(bot), 4 * median(random)) << median(bot) << " s against " << median(random) << " s";
}

// A session of several runs ends with the run that asked for it: the figures are
// that run's, and the next one never starts.
TEST(Autoplayer, RunsEndsTheSessionWithTheRunThatEnded) {
  e2e::Scratch scratch;
  const e2e::RunResult r =
      e2e::quiver("--headless --bot --seconds 600 --runs 2 --seed 5" + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"game_over\":true"), std::string::npos) << r.out;
  const size_t at = r.out.find("\"run_scores\":[");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string list = r.out.substr(at, r.out.find(']', at) - at);
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 1) << "two runs: " << list;
  EXPECT_EQ(e2e::quiver("--runs 0 --headless").status, 2);
}

}  // namespace
