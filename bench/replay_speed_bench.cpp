// Replay speed: simulated seconds per wall second of playing a recorded session
// back headless, from its bytes to its figures (what a server that checks runs
// pays per run). The session is the autoplayer's, unable to lose, so arrows and
// events fill the whole recording.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "game/run/run_debug.h"
#include "headless/headless_runner.h"

namespace {

std::string recordSession(double seconds) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quiver_replay_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  headless::HeadlessOptions opt;
  opt.scene = "SampleScene";
  opt.seconds = seconds;
  opt.bot = true;
  opt.dataDir = (dir / "data").string();
  opt.recordPath = (dir / "bench.qvr").string();
  RunDebug::invulnerable = true;
  headless::HeadlessResult r;
  std::string error;
  const bool ok = headless::runHeadless(opt, r, error);
  RunDebug::reset();
  std::ifstream in(opt.recordPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove_all(dir);
  return ok ? bytes.str() : std::string();
}

// arg: seconds of recorded session.
void BM_ReplayHeadless(benchmark::State& state) {
  qv::Log::setEcho(false);
  const std::string bytes = recordSession(static_cast<double>(state.range(0)));
  if (bytes.empty()) {
    state.SkipWithError("recording failed");
    return;
  }
  double simulated = 0;
  for (auto _ : state) {
    headless::HeadlessResult r;
    std::string error;
    if (!headless::replayToResult(bytes, r, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    simulated += r.simSeconds;
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReplayHeadless)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
