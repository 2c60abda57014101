// Scores checked by replay against a real server: the run is recorded with
// the game's own headless runner here, sent with its score, and the server
// replays it before it stores anything.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "common/base64.h"
#include "common/replay_file.h"
#include "common/simulation_version.h"
#include "common/ticket_random.h"
#include "game/run/run_names.h"
#include "headless/headless_runner.h"
#include "tests/server/recorded_run.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

/// The score a replay's bytes reach when played here.
int replayedScore(const std::string& bytes) {
  headless::HeadlessResult out;
  std::string error;
  EXPECT_TRUE(headless::replayToResult(bytes, out, error)) << error;
  return out.runScores.empty() ? out.score : *std::max_element(out.runScores.begin(), out.runScores.end());
}

// Goes through the game's own parser and writer, so the result is a readable replay again. The
// server then has to judge what it says, unlike the cases that damage the bytes directly.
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

TEST_P(VerifiedScores, AGenuineRunIsStoredAndOthersGetOnlyWhatPlaybackNeeds) {
  auto server = start(checkedLimits());
  const int p = server->port();
  // The kept run carries what the device had: a date, its ticket, the interstitial count.
  const RecordedRun run = recordRunOnTicket(p, 40, kMoving);
  std::string withCount = rewritten(run.replay, [](replay::Replay& r) {
    r.store = {{"AdPlayNum", "int", "3"}};
  });
  auto created = post(p, "/classes/HiScore", save("ほんもの", run.score, withCount));
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.json()["objectId"];

  auto found = post(p, "/classes/HiScore/query", {{"where", {{"objectId", id}}}});
  ASSERT_EQ(found.json()["results"].size(), 1u);
  EXPECT_EQ(found.json()["results"][0]["score"], run.score);
  EXPECT_FALSE(found.json()["results"][0].contains("replay")) << "board rows stay small";

  auto watched = call(p, "GET", "/classes/HiScore/" + id + "/replay");
  ASSERT_EQ(watched.status, 200) << watched.body;
  const std::string served = *records::base64Decode(watched.json()["replay"].get<std::string>());
  const auto parsed = replay::parseReplay(served);
  ASSERT_TRUE(parsed.replay) << parsed.error;
  EXPECT_TRUE(parsed.replay->date.empty()) << served.substr(0, 400);
  EXPECT_TRUE(parsed.replay->ticket.empty());
  EXPECT_EQ(replayedScore(served), run.score) << "what is served still plays the same run";
  EXPECT_EQ(call(p, "GET", "/classes/HiScore/nosuchrecord0000/replay").code(), "no_replay");

  // An update is checked the same way and keeps its own replay.
  const RecordedRun better = recordRunOnTicket(p, 40, kMoving);
  json update = save("ほんもの", better.score, better.replay);
  update["writeKey"] = created.json()["writeKey"];
  auto updated = call(p, "PUT", "/classes/HiScore/" + id, update.dump());
  ASSERT_EQ(updated.status, 200) << updated.body;
}

TEST_P(VerifiedScores, ForgedOrBrokenReplaysAreRefusedWithTheirReason) {
  auto server = start(checkedLimits());
  const int p = server->port();
  const RecordedRun run = recordRunOnTicket(p, 40, kMoving);
  using Edit = std::function<void(replay::Replay&)>;
  struct Case {
    const char* what;
    json body;
    int status;
    const char* code;
  };
  auto edited = [&](const Edit& e) { return save("x", run.score, rewritten(run.replay, e)); };
  json noReplay = {{"name", "x"}, {"score", run.score}};
  json notBase64 = save("x", run.score, run.replay);
  notBase64["replay"] = "@@not base64@@";
  // Each refusal before the ticket is claimed leaves it usable; the first that
  // claims it (a check that plays the run, a date against the ticket's) spends it.
  const Case cases[] = {
      {"the score raised", save("x", run.score + 100, run.replay), 422, "score_mismatch"},
      {"no replay", noReplay, 400, "replay_required"},
      {"not base64", notBase64, 400, "bad_replay"},
      {"truncated", save("x", run.score, run.replay.substr(0, run.replay.size() / 2)), 400, "bad_replay"},
      {"one byte flipped", save("x", run.score, run.replay.substr(0, 40) + "#" + run.replay.substr(41)), 400,
       "bad_replay"},
      {"another simulation", edited([](replay::Replay& r) { r.sim = replay::kSimulationVersion + 1; }), 422,
       "other_build"},
      {"an unlosable run", edited([](replay::Replay& r) {
         r.switches.push_back({"invulnerable", "1"});
       }),
       422, "unfair_run"},
      {"the bot's mark", edited([](replay::Replay& r) {
         r.switches.push_back({"bot", "1"});
       }),
       422, "unfair_run"},
      {"slow motion", edited([](replay::Replay& r) { r.clock.timeScale = 0.5f; }), 422, "bad_time_scale"},
      {"game time ahead of real time", edited([](replay::Replay& r) { r.clock.time = r.clock.wallTime + 5; }),
       422, "bad_clock"},
      {"a 0.05 s step", edited([](replay::Replay& r) { r.steps.front().dt = 0.05f; }), 422, "bad_frame_step"},
      {"a 1000 s step", edited([](replay::Replay& r) { r.steps.front().dt = 1000; }), 422, "bad_frame_step"},
      {"a fixed 1/60 s step", edited([](replay::Replay& r) { r.steps.front().dt = 1.0f / 60; }), 422,
       "bad_frame_step"},
      {"a tiny screen", edited([](replay::Replay& r) { r.screenWidth = r.screenHeight = 100; }), 422,
       "bad_screen"},
      {"no date", edited([](replay::Replay& r) { r.date.clear(); }), 422, "bad_date"},
      {"no such skill", edited([](replay::Replay& r) { r.loadout[0].value = "42"; }), 422, "bad_loadout"},
      {"no such background", edited([](replay::Replay& r) { r.loadout[2].value = "54"; }), 422,
       "bad_loadout"},
      {"money the run never reads", edited([](replay::Replay& r) {
         r.store.push_back({"TotalMoney", "int", "9"});
       }),
       422, "bad_store"},
      {"a chosen random state", edited([](replay::Replay& r) { r.rng[0] ^= 1; }), 422, "bad_rng"},
      {"no ticket (offline)", edited([](replay::Replay& r) { r.ticket.clear(); }), 422, "no_ticket"},
      {"a made-up ticket", edited([](replay::Replay& r) {
         r.ticket = std::string(32, 'a');
         r.rng = *replay::ticketRandomState(r.ticket);
       }),
       409, "ticket_used"},
      {"the title scene", edited([](replay::Replay& r) { r.scene = "StartScene"; }), 422, "bad_scene"},
  };
  for (const Case& c : cases) {
    auto r = post(p, "/classes/HiScore", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.what;
    EXPECT_TRUE(r.json().contains("error")) << c.what;
  }
  // A date far from its ticket's is found when the ticket is claimed.
  const RecordedRun dated = recordRunOnTicket(p, 40, kMoving);
  EXPECT_EQ(
      post(p, "/classes/HiScore",
           save("x", dated.score, rewritten(dated.replay, [](replay::Replay& r) { r.date = "2001-01-01"; })))
          .code(),
      "bad_date");
  auto all = post(p, "/classes/HiScore/query", json::object());
  EXPECT_TRUE(all.json()["results"].empty()) << "nothing refused was stored: " << all.body;
}

TEST_P(VerifiedScores, OneRunEarnsOneRecord) {
  auto server = start(checkedLimits());
  const int p = server->port();
  const RecordedRun run = recordRunOnTicket(p, 40, kMoving);
  // A claim below what the run reached is no claim of that run either.
  EXPECT_EQ(post(p, "/classes/HiScore", save("low", run.score - 1, run.replay)).code(), "score_mismatch");
  // The refused save spent the ticket: the same run cannot be tried again and again.
  EXPECT_EQ(post(p, "/classes/HiScore", save("mine", run.score, run.replay)).code(), "ticket_used");

  const RecordedRun own = recordRunOnTicket(p, 40, kMoving);
  ASSERT_EQ(post(p, "/classes/HiScore", save("mine", own.score, own.replay)).status, 201);
  // Copied from the board as served, or as sent, under another name.
  EXPECT_EQ(post(p, "/classes/HiScore", save("copy", own.score, own.replay)).code(), "replay_reused");
  const std::string resealed = rewritten(own.replay, [](replay::Replay& r) { r.build = "someone-else"; });
  EXPECT_EQ(post(p, "/classes/HiScore", save("copy", own.score, resealed)).code(), "ticket_used");
  auto all = post(p, "/classes/HiScore/query", json::object());
  ASSERT_EQ(all.json()["results"].size(), 1u) << all.body;
  EXPECT_EQ(all.json()["results"][0]["name"], "mine");
}

TEST_P(VerifiedScores, ABotRunKeepsItsMarkAndIsRefused) {
  auto server = start(checkedLimits());
  const int p = server->port();
  // Long enough that the autoplayer, whose median run is over a minute, meets its end.
  const RecordedRun run = recordRunOnTicket(p, 600, "", true);
  ASSERT_NE(run.replay.find("\nswitch bot 1\n"), std::string::npos) << run.replay.substr(0, 400);
  EXPECT_EQ(post(p, "/classes/HiScore", save("bot", run.score, run.replay)).code(), "unfair_run");
}

TEST_P(VerifiedScores, AReplayWithOneInputChangedEarnsOnlyItsOwnScore) {
  auto server = start(checkedLimits());
  const int p = server->port();
  const RecordedRun run = recordRunOnTicket(p, 40, kMoving);
  // The first press lands later: the run plays differently from there on. On
  // some tickets' runs a short delay happens to end on the same score, so the
  // delay grows until the score differs (an edit that changes nothing proves nothing).
  std::string edited;
  int own = run.score;
  for (int delay : {90, 150, 240, 400, 700}) {
    edited = rewritten(run.replay, [delay](replay::Replay& r) {
      ASSERT_FALSE(r.inputs.empty());
      r.inputs.front().frame += delay;
      std::stable_sort(r.inputs.begin(), r.inputs.end(),
                       [](const auto& a, const auto& b) { return a.frame < b.frame; });
    });
    own = replayedScore(edited);
    if (own != run.score) break;
  }
  ASSERT_NE(own, run.score) << "no delay of the first press changed the run";
  EXPECT_EQ(post(p, "/classes/HiScore", save("x", run.score, edited)).code(), "score_mismatch");
}

TEST_P(VerifiedScores, AReplayFarLongerThanItsScoreIsRefusedBeforeItIsPlayed) {
  auto server = start(checkedLimits());
  const int p = server->port();
  const RecordedRun run = recordRunOnTicket(p, 40, kMoving);
  struct Case {
    const char* what;
    replay::StepRun steps;
  } cases[] = {
      {"a frame line of 99 million window frames", {kWindowStep, 99'000'000}},
      {"99 million frames of no time", {0, 99'000'000}},
  };
  for (const Case& c : cases) {
    const std::string costly = rewritten(run.replay, [&](replay::Replay& r) {
      r.inputs.clear();
      r.steps = {c.steps};
    });
    EXPECT_LT(costly.size(), 400u);
    const auto t0 = std::chrono::steady_clock::now();
    auto r = post(p, "/classes/HiScore", save("x", run.score, costly));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.code(), "replay_too_long") << c.what << ": " << r.body;
    RecordProperty(std::string("refusal_seconds_") + (c.steps.dt > 0 ? "steps" : "frames"),
                   std::to_string(seconds));
  }
  // The refusals spent nothing: the genuine run still goes through.
  EXPECT_EQ(post(p, "/classes/HiScore", save("x", run.score, run.replay)).status, 201);
}

TEST_P(VerifiedScores, TicketsAreTiedToTheirRecord) {
  auto server = start(checkedLimits());
  const int p = server->port();
  const RecordedRun first = recordRunOnTicket(p, 40, kMoving);
  auto created = post(p, "/classes/HiScore", save("mine", first.score, first.replay));
  ASSERT_EQ(created.status, 201) << created.body;
  // A ticket asked for another record cannot make or change this one.
  auto other = post(p, "/tickets", {{"objectId", "someoneelses0000"}});
  ASSERT_EQ(other.status, 201);
  TempDir dir;
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = 40;
  opt.dataDir = dir.path() + "/data";
  opt.stepOf = [](long) { return kWindowStep; };
  opt.ticket = other.json()["ticket"];
  headless::HeadlessResult out;
  std::string error;
  ASSERT_TRUE(headless::runHeadless(opt, out, error)) << error;
  std::ifstream in(opt.dataDir + "/replays/best.qvr", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json update = save("mine", out.runScores.front(), bytes);
  update["writeKey"] = created.json()["writeKey"];
  EXPECT_EQ(call(p, "PUT", "/classes/HiScore/" + created.json()["objectId"].get<std::string>(), update.dump())
                .code(),
            "ticket_owner");
}

INSTANTIATE_TEST_SUITE_P(Backends, VerifiedScores, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

// A plain fixture without the backend parameter: its tests place SQLite files in the temporary
// folder and run once.
class VerifiedScoreLimits : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(VerifiedScoreLimits, ABurstBeyondTheQueueIsBusyWhileReadsStillAnswer) {
  auto opts = checkedLimits();
  for (const char* o : {"--verify-workers", "1", "--verify-queue", "1", "--threads", "8"}) opts.push_back(o);
  ServerProcess server(dir_.path() + "/server.db", opts);
  const int p = server.port();
  std::vector<RecordedRun> runs;
  for (int i = 0; i < 8; ++i) runs.push_back(recordRunOnTicket(p, 40, kMoving));
  std::vector<std::future<HttpReply>> sends;
  for (int i = 0; i < 8; ++i)
    sends.push_back(std::async(std::launch::async, [&, i] {
      return post(p, "/classes/HiScore", save("x", runs[i].score, runs[i].replay));
    }));
  // Reads are served while the checks run.
  const auto t0 = std::chrono::steady_clock::now();
  auto read = post(p, "/classes/HiScore/query", json::object());
  const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(read.status, 200);
  std::vector<int> busyOnes;
  int stored = 0;
  for (int i = 0; i < 8; ++i) {
    HttpReply r = sends[i].get();
    if (r.status == 201) ++stored;
    if (r.status == 503 && r.code() == "busy") {
      busyOnes.push_back(i);
      EXPECT_FALSE(r.retryAfter.empty());
    }
  }
  EXPECT_GE(stored, 1);
  EXPECT_EQ(stored + static_cast<int>(busyOnes.size()), 8);
  // A save turned away as busy was never checked: its ticket still holds.
  ASSERT_FALSE(busyOnes.empty());
  const RecordedRun& again = runs[busyOnes.front()];
  EXPECT_EQ(post(p, "/classes/HiScore", save("x", again.score, again.replay)).status, 201);
  RecordProperty("read_seconds_during_checks", std::to_string(readSeconds));
}

TEST_F(VerifiedScoreLimits, AReplayOverTheSizeBudgetIsRefused) {
  auto opts = checkedLimits();
  for (const char* o : {"--max-replay", "128"}) opts.push_back(o);
  ServerProcess server(dir_.path() + "/small.db", opts);
  const RecordedRun run = recordRunOnTicket(server.port(), 40, kMoving);
  auto r = post(server.port(), "/classes/HiScore", save("x", run.score, run.replay));
  EXPECT_EQ(r.status, 413) << r.body;
  EXPECT_EQ(r.code(), "replay_too_large");
}

TEST_F(VerifiedScoreLimits, ASaveLargerThanOtherRequestsIsReadWhateverItsFraming) {
  ServerProcess server(dir_.path() + "/big.db", checkedLimits());
  // 100 KB of replay text: well over the 16 KiB other requests may send, well under a save's cap.
  const std::string big = save("x", 1, std::string(100'000, 'q')).dump();
  auto saved = call(server.port(), "POST", "/classes/HiScore", big);
  EXPECT_EQ(saved.code(), "bad_replay") << "read whole and refused for what it is: " << saved.body;
  auto query =
      call(server.port(), "POST", "/classes/HiScore/query", "{\"limit\":1," + std::string(20'000, ' ') + "}");
  EXPECT_EQ(query.status, 413) << query.body;
}

}  // namespace
}  // namespace qtest
