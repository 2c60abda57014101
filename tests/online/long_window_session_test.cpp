// A long session in a real window, played through the window loop's own
// measured frame steps (its clock run faster) by scripted presses and taps that
// take the same hit tests as fingers: run after run from the title, then the
// board sends the best kept run through the game's own client, and the server
// checks and stores it. Once per storage backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "common/base64.h"
#include "common/replay_file.h"
#include "tests/server/http_call.h"
#include "tests/server/server_suite.h"

namespace {

using nlohmann::json;

constexpr double kSessionSeconds = 680;  // of the window's clock
// Frames measured under Xvfb take about 10 ms: steps of about 80 ms, under the loop's 0.1 s cap.
constexpr double kTimeLapse = 12;

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Run after run: back to the title from the results, start, move about; then
// the board, and its send button. A tap on a button that is not up (the
// title's intro runs on the real clock, so at this clock for a while) does
// nothing, so each is tapped until it takes.
std::string sessionScript() {
  std::ostringstream s;
  const double lastRun = kSessionSeconds - 80;
  for (double t = 1; t < lastRun; t += 5) {
    s << t << " tap ToTitleB\n"
      << t + 1 << " tap StartB\n"
      << t + 1.5 << " press right\n"
      << t + 2.5 << " release right\n"
      << t + 2.6 << " press jump\n"
      << t + 2.8 << " release jump\n"
      << t + 3 << " press left\n"
      << t + 3.5 << " tap StartB\n"
      << t + 4 << " tap AdCloseB\n"
      << t + 4.5 << " release left\n";
  }
  for (double t = lastRun; t < lastRun + 45; t += 1)
    s << t << " tap ToTitleB\n" << t + 0.5 << " tap AdCloseB\n";
  for (double t = lastRun + 45; t < lastRun + 60; t += 2) s << t << " tap RankB\n";
  for (double t = lastRun + 60; t < kSessionSeconds - 2; t += 2) s << t << " tap SendScoreB\n";
  return s.str();
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lastLines(const std::string& log) {
  return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
}

class LongWindowSession : public qtest::BackendSuite {};

TEST_P(LongWindowSession, TheBestRunOfATenMinuteSessionIsSentFromTheBoardAndStored) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  auto opts = qtest::checkedLimits();
  // One ticket a run: more runs a minute than a player's, at this clock.
  for (const char* o : {"--tickets-per-minute", "100000", "--ticket-burst", "100000"}) opts.push_back(o);
  auto server = start(opts);
  const int port = server->port();
  const std::string data = dir_.path() + "/data";
  std::filesystem::create_directories(data);
  // The interstitial that comes every few runs closes after a second.
  std::ofstream(data + "/settings.toml") << "backend_url = \"http://127.0.0.1:" << port << "\"\n"
                                         << "[ads]\ninterstitial_seconds = 1\n";
  std::ofstream(dir_.path() + "/session.txt") << sessionScript();
  const std::string cmd = "xvfb-run -a -s \"-screen 0 1280x720x24\" " + std::string(QUIVER_BIN) +
                          " --verbose --size 480x270 --data-dir " + data + " --input " + dir_.path() +
                          "/session.txt --seconds " + std::to_string(kSessionSeconds) + " --time-lapse " +
                          std::to_string(kTimeLapse) + " > " + dir_.path() + "/window.log 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  if (const char* keep = std::getenv("QUIVER_KEEP_WINDOW_LOG"))
    std::filesystem::copy_file(dir_.path() + "/window.log", keep,
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(rc, 0) << lastLines(readAll(dir_.path() + "/window.log"));
  const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // What the game kept and what the server stored are the same run.
  const std::string kept = readAll(data + "/replays/best.qvr");
  const auto run = replay::parseReplay(kept);
  ASSERT_TRUE(run.replay) << run.error;
  EXPECT_FALSE(run.replay->ticket.empty()) << "the run started on a ticket fetched at the title";
  // Measured steps, each a whole number of the loop's ticks.
  std::set<float> steps;
  for (const auto& st : run.replay->steps) steps.insert(st.dt);
  EXPECT_GT(steps.size(), 1u);
  for (float dt : steps) EXPECT_GE(replay::stepTicks(dt), 0) << dt;
  const std::string* score = run.replay->switchValue("score");
  ASSERT_TRUE(score);
  auto all = qtest::post(port, "/classes/HiScore/query", json::object());
  ASSERT_EQ(all.json()["results"].size(), 1u) << all.body << "\n"
                                              << lastLines(readAll(dir_.path() + "/window.log"));
  EXPECT_EQ(all.json()["results"][0]["score"], std::stoi(*score));
  const std::string id = all.json()["results"][0]["objectId"];
  auto served = qtest::call(port, "GET", "/classes/HiScore/" + id + "/replay");
  ASSERT_EQ(served.status, 200);
  const auto back = replay::parseReplay(*records::base64Decode(served.json()["replay"].get<std::string>()));
  ASSERT_TRUE(back.replay);
  EXPECT_EQ(back.replay->frameCount(), run.replay->frameCount());
  RecordProperty("kept_run_bytes", std::to_string(kept.size()));
  RecordProperty("kept_run_frames", std::to_string(run.replay->frameCount()));
  RecordProperty("real_seconds", std::to_string(realSeconds));
  RecordProperty("distinct_steps", std::to_string(steps.size()));
}

INSTANTIATE_TEST_SUITE_P(Backends, LongWindowSession,
                         ::testing::Values(qtest::Backend::SQLite, qtest::Backend::PostgreSQL),
                         qtest::backendLabel);

}  // namespace
