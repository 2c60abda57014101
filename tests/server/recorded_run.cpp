#include "tests/server/recorded_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "common/base64.h"
#include "common/replay_file.h"
#include "game/run/run_names.h"
#include "headless/headless_runner.h"
#include "tests/server/http_call.h"
#include "tests/server/test_databases.h"

namespace qtest {

std::string ticketFrom(int port) {
  auto r = post(port, "/tickets", nlohmann::json::object());
  EXPECT_EQ(r.status, 201) << r.body;
  return r.json().value("ticket", "");
}

RecordedRun recordRunOnTicket(int port, double seconds, const std::string& script, bool bot) {
  TempDir dir;
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = seconds;
  opt.dataDir = dir.path() + "/data";
  opt.stepOf = [](long) { return kWindowStep; };
  opt.ticket = ticketFrom(port);
  opt.bot = bot;
  if (!script.empty()) {
    opt.inputPath = dir.path() + "/input.txt";
    std::ofstream(opt.inputPath) << script;
  }
  headless::HeadlessResult out;
  std::string error;
  EXPECT_TRUE(headless::runHeadless(opt, out, error)) << error;
  std::ifstream in(opt.dataDir + "/replays/best.qvr", std::ios::binary);
  RecordedRun r;
  r.replay.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_FALSE(out.runScores.empty()) << "the recorded run should end in a game over";
  r.score = out.runScores.empty() ? out.score : out.runScores.front();
  return r;
}

std::string costlyReplay(const std::string& bytes, uint64_t frames) {
  auto parsed = replay::parseReplay(bytes);
  EXPECT_TRUE(parsed.replay) << parsed.error;
  if (!parsed.replay) return bytes;
  replay::Replay& r = *parsed.replay;
  const uint64_t have = r.frameCount();
  if (frames <= have) return bytes;
  if (r.steps.empty())
    r.steps.push_back({1.0f / 60, frames});
  else
    r.steps.back().count += frames - have;
  return replay::writeReplay(r);
}

nlohmann::json save(const std::string& name, double score, const std::string& replayBytes) {
  return {{"name", name}, {"score", score}, {"replay", records::base64Encode(replayBytes)}};
}

}  // namespace qtest
