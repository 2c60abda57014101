// The game as a player starts it: the real quiver binary in a window (under
// xvfb-run), on the title or the run, through the accelerated renderer or
// SDL's software one. Reports the whole process's peak resident memory (from
// the kernel, after it exits) and the time from starting the process to its
// first presented frame (from its "first frame" log line).
#include <benchmark/benchmark.h>
#ifdef QUIVER_HAS_SDL
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ProcessRun {
  bool ok = false;
  double firstFrameMs = 0;  // from fork to the "first frame" line
  double peakMb = 0;
  std::string renderer;
};

ProcessRun runGame(const char* scene, bool software, double seconds) {
  ProcessRun r;
  char dataDir[] = "/tmp/quiver-bench-XXXXXX";
  if (!mkdtemp(dataDir)) return r;
  int out[2];
  if (pipe(out) != 0) return r;
  const std::string secs = std::to_string(seconds);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    if (software) setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(QUIVER_EXE, QUIVER_EXE, "--scene", scene, "--seconds", secs.c_str(), "--data-dir", dataDir,
          "--verbose", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* log = fdopen(out[0], "r");
  char line[512];
  while (log && std::fgets(line, sizeof line, log)) {
    const std::string l = line;
    if (r.firstFrameMs == 0 && l.rfind("first frame after", 0) == 0) {
      r.firstFrameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const auto open = l.find('('), close = l.find(')');
      if (open != std::string::npos && close > open) r.renderer = l.substr(open + 1, close - open - 1);
    }
  }
  if (log) std::fclose(log);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.peakMb = ru.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.firstFrameMs > 0;
  std::system((std::string("rm -rf ") + dataDir).c_str());
  return r;
}

void BM_WindowProcess(benchmark::State& state, const char* scene) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  const bool software = state.range(0) == 0;
  for (auto _ : state) {
    const ProcessRun r = runGame(scene, software, 3);
    if (!r.ok) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    state.counters["peak_rss_mb"] = r.peakMb;
    state.counters["first_frame_ms"] = r.firstFrameMs;
    state.SetLabel(r.renderer);
  }
}
BENCHMARK_CAPTURE(BM_WindowProcess, title, "StartScene")
    ->ArgName("accelerated")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowProcess, run, "SampleScene")
    ->ArgName("accelerated")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif

BENCHMARK_MAIN();
