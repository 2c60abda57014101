#include "tests/server/recorded_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "app/headless_runner.h"
#include "game/replay/replay_file.h"
#include "game/run/run_names.h"
#include "server/shared/base64.h"
#include "tests/server/test_databases.h"

namespace qtest {

RecordedRun recordRun(double seconds, uint64_t seed, const std::string& script) {
  static std::map<std::tuple<double, uint64_t, std::string>, RecordedRun> made;
  const auto key = std::make_tuple(seconds, seed, script);
  if (auto it = made.find(key); it != made.end()) return it->second;
  TempDir dir;
  app::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = seconds;
  opt.seed = seed;
  opt.dataDir = dir.path() + "/data";
  opt.recordPath = dir.path() + "/run.qvr";
  if (!script.empty()) {
    opt.inputPath = dir.path() + "/input.txt";
    std::ofstream(opt.inputPath) << script;
  }
  app::HeadlessResult out;
  std::string error;
  EXPECT_TRUE(app::runHeadless(opt, out, error)) << error;
  std::ifstream in(opt.recordPath, std::ios::binary);
  RecordedRun r;
  r.replay.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_FALSE(out.runScores.empty()) << "the recorded run should end in a game over";
  r.score = out.runScores.empty() ? out.score : *std::max_element(out.runScores.begin(), out.runScores.end());
  made[key] = r;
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
