// What the autoplayer's thinking costs: a run it plays (unable to lose, so arrows
// fly throughout) against the replay of that same run, which steps the same
// frames with the same touches but no thinking. The two alternate, so machine
// noise lands on both sides; the ratio is the median of the pairs, with its spread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "game/run/run_debug.h"
#include "headless/headless_runner.h"

namespace {

// arg: seconds of run.
void BM_AutoPlayerCost(benchmark::State& state) {
  qv::Log::setEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("quiver_bot_cost_" + std::to_string(::getpid()));
  std::vector<double> ratios;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    headless::HeadlessOptions opt;
    opt.scene = "SampleScene";
    opt.seconds = static_cast<double>(state.range(0));
    opt.seed = 7;
    opt.bot = true;
    opt.dataDir = (dir / "data").string();
    opt.recordPath = (dir / "run.qvr").string();
    RunDebug::invulnerable = true;
    headless::HeadlessResult played, replayed;
    std::string error;
    const bool ok = headless::runHeadless(opt, played, error);
    RunDebug::reset();
    std::ifstream in(opt.recordPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!ok || !headless::replayToResult(bytes.str(), replayed, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    ratios.push_back(played.wallSeconds / replayed.wallSeconds);
  }
  std::filesystem::remove_all(dir);
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  state.counters["bot_over_replay"] = ratios[ratios.size() / 2];
  state.counters["lowest"] = ratios.front();
  state.counters["highest"] = ratios.back();
}
BENCHMARK(BM_AutoPlayerCost)->Arg(120)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
