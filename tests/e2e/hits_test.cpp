// Every lost heart is recorded with what caused it, and a replay of the run
// reports the same list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "game/run/run_debug.h"
#include "headless/headless_runner.h"

namespace {

// Ten minutes of the autoplayer unable to lose: arrows and events throughout.
TEST(Hits, EveryLostHeartNamesItsCauseAndTheReplayReportsTheSame) {
  e2e::Scratch scratch;
  headless::HeadlessOptions opt;
  opt.scene = "SampleScene";
  opt.seconds = 600;
  opt.seed = 3;
  opt.bot = true;
  opt.dataDir = scratch.data();
  opt.recordPath = scratch.path("run.qvr");
  RunDebug::invulnerable = true;
  headless::HeadlessResult r;
  std::string error;
  const bool ok = headless::runHeadless(opt, r, error);
  RunDebug::reset();
  ASSERT_TRUE(ok) << error;

  ASSERT_FALSE(r.hits.empty());
  int lostTotal = 0, duringEvents = 0, arrows = 0;
  double last = 0;
  for (const headless::HeadlessResult::Hit& h : r.hits) {
    EXPECT_FALSE(h.cause.empty()) << "a hit at " << h.at << " s names no cause";
    EXPECT_GE(h.at, last) << h.cause;
    EXPECT_LE(h.at, opt.seconds) << h.cause;
    last = h.at;
    // One heart per contact; a contact at zero hearts takes none.
    EXPECT_TRUE(h.lost == 1 || h.hearts == 0) << h.cause << " at " << h.at;
    EXPECT_FALSE(h.gameOver) << "this run cannot be lost";
    lostTotal += h.lost;
    duringEvents += h.event.empty() ? 0 : 1;
    arrows += h.cause.find("Arrow") != std::string::npos ? 1 : 0;
  }
  // All three hearts went, each with its cause (plus any the life items gave back).
  EXPECT_GE(lostTotal, 3);
  EXPECT_EQ(r.hits.back().hearts, r.hearts);
  EXPECT_GT(arrows, 0);
  EXPECT_GT(duringEvents, 0) << "ten minutes hold several events";

  std::ifstream in(opt.recordPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  headless::HeadlessResult replayed;
  ASSERT_TRUE(headless::replayToResult(bytes.str(), replayed, error)) << error;
  ASSERT_EQ(replayed.hits.size(), r.hits.size());
  for (size_t i = 0; i < r.hits.size(); ++i) {
    EXPECT_EQ(replayed.hits[i].cause, r.hits[i].cause);
    EXPECT_EQ(replayed.hits[i].event, r.hits[i].event);
    EXPECT_EQ(replayed.hits[i].at, r.hits[i].at);
    EXPECT_EQ(replayed.hits[i].hearts, r.hits[i].hearts);
  }
}

// A natural run ends on a hit that says so, and the JSON line carries the list.
TEST(Hits, TheGameOverIsTheLastHitAndTheJsonListsThem) {
  e2e::Scratch scratch;
  const e2e::RunResult run =
      e2e::quiver("--headless --scene SampleScene --seconds 60 --seed 1" + scratch.dataArg());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\"hits\":[{\"cause\":\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"hearts\":0,\"game_over\":true}]"), std::string::npos) << run.out;
}

}  // namespace
