// The autoplayer plays far better than pressing blindly, over a fixed set of seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/headless_runner.h"
#include "e2e_support.h"

namespace {

// Seconds survived in a run from the run scene, up to a cap.
std::vector<double> survival(bool bot, const std::string& dataDir) {
  std::vector<double> t;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    app::HeadlessOptions opt;
    opt.scene = "SampleScene";
    opt.seconds = 240;
    opt.seed = seed;
    opt.bot = bot;
    opt.randomPresser = !bot;
    opt.dataDir = dataDir;
    app::HeadlessResult r;
    std::string error;
    EXPECT_TRUE(app::runHeadless(opt, r, error)) << error;
    EXPECT_EQ(r.bot, bot);
    t.push_back(r.gameOverAt >= 0 ? r.gameOverAt : opt.seconds);
  }
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Measured on seeds 1-12 (with the whole-stage and ground events): the autoplayer
// lasts 228 s in all (median 21 s), the random presser 92 s (median 6 s): 2.5 and
// 3.5 times as long. The bounds below leave room for tuning and new events.
TEST(Autoplayer, OutlivesARandomPresserByAWideMargin) {
  e2e::Scratch scratch;
  const std::vector<double> bot = survival(true, scratch.data());
  const std::vector<double> random = survival(false, scratch.data());
  const double botTotal = std::accumulate(bot.begin(), bot.end(), 0.0);
  const double randomTotal = std::accumulate(random.begin(), random.end(), 0.0);
  EXPECT_GE(botTotal, 1.6 * randomTotal) << botTotal << " s against " << randomTotal << " s";
  EXPECT_GE(median(bot), 2.0 * median(random)) << median(bot) << " s against " << median(random) << " s";
}

}  // namespace
