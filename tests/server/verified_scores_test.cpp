// Scores checked by replay against a real server: the run is recorded with
// the game's own headless runner here, sent with its score, and the server
// replays it before it stores anything.
#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "app/headless_runner.h"
#include "game/replay/replay_file.h"
#include "server/shared/base64.h"
#include "tests/server/recorded_run.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

/// The score a replay's bytes reach when played here.
int replayedScore(const std::string& bytes) {
  app::HeadlessResult out;
  std::string error;
  EXPECT_TRUE(app::replayToResult(bytes, out, error)) << error;
  return out.runScores.empty() ? out.score : *std::max_element(out.runScores.begin(), out.runScores.end());
}

std::string rewritten(const std::string& bytes, const std::function<void(replay::Replay&)>& edit) {
  auto parsed = replay::parseReplay(bytes);
  EXPECT_TRUE(parsed.replay) << parsed.error;
  edit(*parsed.replay);
  return replay::writeReplay(*parsed.replay);
}

// A run that moves, so that its inputs matter.
constexpr const char* kMoving =
    "0.5 press right\n1.5 release right\n1.6 press jump\n1.7 release jump\n2.0 press left\n3.5 release "
    "left\n";

class VerifiedScores : public BackendSuite {};

TEST_P(VerifiedScores, AGenuineRunIsStoredWithItsReplayForOthersToWatch) {
  const RecordedRun run = recordRun(40, 3, kMoving);
  auto server = start(checkedLimits());
  const int p = server->port();
  auto created = post(p, "/classes/HiScore", save("ほんもの", run.score, run.replay));
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.json()["objectId"];

  auto found = post(p, "/classes/HiScore/query", {{"where", {{"objectId", id}}}});
  ASSERT_EQ(found.status, 200);
  ASSERT_EQ(found.json()["results"].size(), 1u);
  EXPECT_EQ(found.json()["results"][0]["score"], run.score);
  EXPECT_FALSE(found.json()["results"][0].contains("replay")) << "board rows stay small";

  auto watched = call(p, "GET", "/classes/HiScore/" + id + "/replay");
  ASSERT_EQ(watched.status, 200) << watched.body;
  EXPECT_EQ(records::base64Decode(watched.json()["replay"].get<std::string>()), run.replay);
  EXPECT_EQ(call(p, "GET", "/classes/HiScore/nosuchrecord0000/replay").code(), "no_replay");

  // An update is checked the same way and keeps its own replay.
  const RecordedRun better = recordRun(40, 4, kMoving);
  json update = save("ほんもの", better.score, better.replay);
  update["writeKey"] = created.json()["writeKey"];
  auto updated = call(p, "PUT", "/classes/HiScore/" + id, update.dump());
  ASSERT_EQ(updated.status, 200) << updated.body;
  watched = call(p, "GET", "/classes/HiScore/" + id + "/replay");
  EXPECT_EQ(records::base64Decode(watched.json()["replay"].get<std::string>()), better.replay);
}

TEST_P(VerifiedScores, ForgedOrBrokenReplaysAreRefusedWithTheirReason) {
  const RecordedRun run = recordRun(40, 3, kMoving);
  auto server = start(checkedLimits());
  const int p = server->port();
  const std::string otherBuild =
      rewritten(run.replay, [](replay::Replay& r) { r.build = "someone-elses-build"; });
  const std::string invulnerable = rewritten(run.replay, [](replay::Replay& r) {
    r.switches.push_back({"invulnerable", "1"});
  });
  struct Case {
    const char* what;
    json body;
    int status;
    const char* code;
  };
  json noReplay = {{"name", "x"}, {"score", run.score}};
  json notBase64 = save("x", run.score, run.replay);
  notBase64["replay"] = "@@not base64@@";
  const Case cases[] = {
      {"the score raised", save("x", run.score + 100, run.replay), 422, "score_mismatch"},
      {"no replay", noReplay, 400, "replay_required"},
      {"not base64", notBase64, 400, "bad_replay"},
      {"truncated", save("x", run.score, run.replay.substr(0, run.replay.size() / 2)), 400, "bad_replay"},
      {"one byte flipped", save("x", run.score, run.replay.substr(0, 40) + "#" + run.replay.substr(41)), 400,
       "bad_replay"},
      {"another build", save("x", run.score, otherBuild), 422, "other_build"},
      {"an unlosable run", save("x", run.score, invulnerable), 422, "unfair_run"},
  };
  for (const Case& c : cases) {
    auto r = post(p, "/classes/HiScore", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.what;
    EXPECT_TRUE(r.json().contains("error")) << c.what;
  }
  auto all = post(p, "/classes/HiScore/query", json::object());
  EXPECT_TRUE(all.json()["results"].empty()) << "nothing refused was stored: " << all.body;
}

TEST_P(VerifiedScores, AReplayWithOneInputChangedEarnsOnlyItsOwnScore) {
  const RecordedRun run = recordRun(40, 3, kMoving);
  // The first press lands much later: the run plays differently from there on.
  const std::string edited = rewritten(run.replay, [](replay::Replay& r) {
    ASSERT_FALSE(r.inputs.empty());
    r.inputs.front().frame += 90;
    std::stable_sort(r.inputs.begin(), r.inputs.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
  });
  const int own = replayedScore(edited);
  // The edit must change the run, or it proves nothing.
  EXPECT_NE(own, run.score) << "the edit should change the run";
  auto server = start(checkedLimits());
  const int p = server->port();
  auto claimed = post(p, "/classes/HiScore", save("x", run.score, edited));
  EXPECT_EQ(claimed.code(), "score_mismatch") << claimed.body;
  auto honest = post(p, "/classes/HiScore", save("x", own, edited));
  EXPECT_EQ(honest.status, 201) << honest.body;
}

INSTANTIATE_TEST_SUITE_P(Backends, VerifiedScores, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

class VerifiedScoreLimits : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(VerifiedScoreLimits, ABurstBeyondTheQueueIsBusyWhileReadsStillAnswer) {
  // A long session (the results panel left open) so that each check takes a while.
  const RecordedRun run = recordRun(1200, 3);
  auto opts = checkedLimits();
  for (const char* o : {"--verify-workers", "1", "--verify-queue", "1", "--threads", "8"}) opts.push_back(o);
  ServerProcess server(dir_.path() + "/server.db", opts);
  const int p = server.port();
  std::vector<std::future<HttpReply>> sends;
  for (int i = 0; i < 8; ++i)
    sends.push_back(std::async(
        std::launch::async, [&] { return post(p, "/classes/HiScore", save("x", run.score, run.replay)); }));
  // Reads are served while the checks run.
  const auto t0 = std::chrono::steady_clock::now();
  auto read = post(p, "/classes/HiScore/query", json::object());
  const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(read.status, 200);
  int stored = 0, busy = 0;
  for (auto& f : sends) {
    HttpReply r = f.get();
    if (r.status == 201) ++stored;
    if (r.status == 503 && r.code() == "busy") {
      ++busy;
      EXPECT_FALSE(r.retryAfter.empty());
    }
  }
  EXPECT_GE(stored, 1);
  EXPECT_LE(stored, 2) << "one checking, one waiting";
  EXPECT_GE(busy, 6);
  EXPECT_EQ(stored + busy, 8);
  RecordProperty("read_seconds_during_checks", std::to_string(readSeconds));
}

TEST_F(VerifiedScoreLimits, AReplayOverTheTimeOrSizeBudgetIsRefused) {
  const RecordedRun run = recordRun(1200, 3);
  {
    auto opts = checkedLimits();
    for (const char* o : {"--verify-budget", "0.1"}) opts.push_back(o);
    ServerProcess server(dir_.path() + "/slow.db", opts);
    auto r = post(server.port(), "/classes/HiScore", save("x", run.score, run.replay));
    EXPECT_EQ(r.code(), "replay_too_slow") << r.body;
  }
  {
    auto opts = checkedLimits();
    for (const char* o : {"--max-replay", "128"}) opts.push_back(o);
    ServerProcess server(dir_.path() + "/small.db", opts);
    auto r = post(server.port(), "/classes/HiScore", save("x", run.score, run.replay));
    EXPECT_EQ(r.status, 413) << r.body;
    EXPECT_EQ(r.code(), "replay_too_large");
  }
}

}  // namespace
}  // namespace qtest
