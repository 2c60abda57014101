// The engine's run scene beside a bare Box2D world doing the same work (see
// reference_world.h), at N live arrows and in natural play, with the ratio of
// their wall times over the same simulated time. Also: heap allocations made
// inside the physics steps, and the time to unload a scene of many arrows.
//
// Each case is first played once, untimed, to record what it asked of Box2D
// (scene_trace.h): the reference replays that record, so it has the same arrows
// at the same times and places, the scene's other bodies and the same overlap
// test. Then engine and reference runs alternate, each in a child process of its
// own (an earlier run's heap would hide a later run's allocations), so a burst of
// machine load lands on both sides; every figure is the median of the repeats
// and each ratio is shown with the lowest and highest of its per-repeat values.
//
// Allocations are counted apart for the warm-up (the first 2 s: the opening
// burst passes, the population settles, and lists and pools grow to their
// working size) and for the steady play after it, where the target is none.
// Any growth after the warm-up counts as steady: a new peak late in the run is
// an allocation of steady play. With several repeats the largest count is shown.
//
//   quiver_step_ratio [--seconds S] [--play-seconds S] [--repeat R] [--n 10,30,...]
// engine_ms: whole frames of the run scene (S seconds at N arrows, 60 s of natural play); physics_ms: the
// part spent in the physics system's step (push, Step, overlaps, contact hooks, pull); box2d_ms: the
// reference; ratio: engine_ms / box2d_ms, [lowest-highest]; bare_ms and vs_bare: the
// same against a reference whose arrows and near-miss sensors all meet each other
// (a layer table that keeps none of them apart); arrows: mean live arrows;
// warm/step, steady/step: allocations per physics step in either phase; steady: their
// count; unload_ms (largest N only): the median over the repeats of unloading the scene.
// QUIVER_BENCH_ALLOC_TRACE=1 writes each counted allocation's stack to stderr,
// after a "phase <case> warm-up" or "phase <case> steady, second <s>" line.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/reference_world.h"
#include "bench/scene_trace.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/store/device_storage.h"
#include "game/arrows/arrow_effects.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_stats.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/run_arrows.h"
#include "game/scenes/scene_registry.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;  // frame step; physics steps every 0.02 s, 50 per second

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Switches allocation counting on around the physics system's fixed step only,
// and times that step; in a recording run, captures the world after it.
struct StepStats {
  static inline long steps = 0;
  static inline double inside = 0;  // seconds spent in the physics system's step
  static inline Clock::time_point opened;
  static inline std::function<void()> after;  // set only while a trace is recorded
};

template <bool Open>
class StepBracket : public qv::EngineSystem {
 public:
  explicit StepBracket(qv::Engine&) {}
  void fixedStep(float) override {
    if (Open) {
      ++StepStats::steps;
      StepStats::opened = Clock::now();
    } else {
      StepStats::inside += since(StepStats::opened);
      if (StepStats::after) StepStats::after();
    }
    bench::countAllocations(Open);
  }
  int order() const override { return Open ? -1000000 : 1000000; }
};
using StepOpen = StepBracket<true>;
using StepClose = StepBracket<false>;

struct RealRun {
  double wall = 0;
  long spawned = 0;
  long warmAllocs = 0;
  long warmSteps = 0;
  long allocs = 0;  // steady
  long steps = 0;
  double unloadMs = 0;
  double physics = 0;
};

bool isArrow(const qv::GameObject& o) {
  const qv::GameObject* root = &o;
  while (root->parentObject()) root = root->parentObject();
  return root->getComponent<ArrowEffects>() != nullptr;
}

// The run scene with the character unable to lose. n > 0: the scene's own
// arrow sources off and the live arrows kept at n through the game's
// launchers; n == 0: natural play. With `trace`, every step after the warm-up
// is recorded into it (untimed: the record walks the world and the scene).
RealRun runScene(int n, double seconds, bool timeUnload, bench::SceneTrace* trace) {
  RealRun r;
  WorldManager::resetForProcessStart();
  auto engine = std::make_unique<qv::Engine>(1);
  scenes::registerAll(*engine);
  engine->registerScene("BenchEmpty", [](qv::Scene&) {});
  engine->loadNow(scene::SampleScene);
  engine->findWithTag(tag::HPmanage)->getComponent<HPmanager>()->isDebug = true;
  std::vector<ArrowGenerator*> launchers;
  for (const char* name : {"ArrowGenerator", "ArrowGeneratorRight", "ArrowGeneratorLeft"})
    launchers.push_back(engine->find(name)->getComponent<ArrowGenerator>());
  if (n > 0) scenes::quietArrows();
  engine->system<StepOpen>();
  engine->system<StepClose>();

  std::vector<qv::Ref<qv::GameObject>> live;
  long fired = 0;
  auto topUp = [&] {
    std::erase_if(live, [](const qv::Ref<qv::GameObject>& a) { return !a || a->isDestroying(); });
    while (static_cast<int>(live.size()) < n) {
      // Black, blue, green and red in turn, from the top and both sides.
      ArrowGenerator* g = launchers[static_cast<size_t>(fired % 3)];
      g->ArrowMany(1, static_cast<int>(fired % 4));
      live.emplace_back(g->goMany.get());
      ++fired;
    }
  };
  const std::string label = n > 0 ? std::to_string(n) : "play";
  // Warm up: the opening burst passes and the population settles.
  bench::traceMark(("phase " + label + " warm-up").c_str());
  bench::resetAllocationCount();
  StepStats::steps = 0;
  const char* warm = std::getenv("QUIVER_BENCH_WARMUP");  // frames; fewer for profiling runs
  for (int i = 0, k = warm ? std::atoi(warm) : 120; i < k; ++i) {
    topUp();
    engine->frame(kDt);
  }
  r.warmAllocs = bench::allocationsCounted();
  r.warmSteps = StepStats::steps;
  const long spawned0 = RunRecord::current().arrowsSpawned;
  const int frames = static_cast<int>(seconds / kDt + 0.5);
  std::unique_ptr<bench::TraceRecorder> recorder;
  if (trace) {
    recorder = std::make_unique<bench::TraceRecorder>([](const b2Body& b) {
      bench::TraceRecorder::BodyInfo info;
      const auto* c = reinterpret_cast<const qv::Collider2D*>(
          const_cast<b2Body&>(b).GetFixtureList()->GetUserData().pointer);
      if (c) {
        info.searches = c->attachedRigidbody() != nullptr;
        info.arrow = isArrow(c->gameObject());
        info.identity = c->serial();
      }
      return info;
    });
    StepStats::after = [&] {
      int arrows = 0;
      engine->forEachObject([&](qv::GameObject& o) {
        arrows += !o.isDestroying() && !o.parentObject() && o.getComponent<ArrowEffects>() != nullptr;
      });
      recorder->capture(engine->system<qv::PhysicsWorld>().box2d(), arrows);
    };
  }
  bench::resetAllocationCount();
  StepStats::steps = 0;
  StepStats::inside = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    if (i % 60 == 0)
      bench::traceMark(("phase " + label + " steady, second " + std::to_string(i / 60)).c_str());
    if (n > 0) topUp();
    engine->frame(kDt);
  }
  r.wall = since(t0);
  StepStats::after = nullptr;
  if (std::getenv("QUIVER_BENCH_COUNTS")) {
    auto& w = engine->system<qv::PhysicsWorld>().box2d();
    std::fprintf(stderr, "bodies %d contacts %d proxies %d pair slots %zu\n", w.GetBodyCount(),
                 w.GetContactCount(), w.GetProxyCount(), engine->system<qv::PhysicsWorld>().pairTableSize());
  }
  bench::countAllocations(false);
  r.allocs = bench::allocationsCounted();
  r.steps = StepStats::steps;
  r.physics = StepStats::inside;
  r.spawned = RunRecord::current().arrowsSpawned - spawned0;
  if (trace) *trace = recorder->finish();
  if (timeUnload) {
    const auto u0 = Clock::now();
    engine->loadNow("BenchEmpty");
    r.unloadMs = since(u0) * 1000;
  }
  return r;
}

bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t k = write(fd, p, n);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Runs `work` in a child process and returns the bytes it sends back; exits on a failed child.
std::vector<char> apart(const char* what, const std::function<std::vector<char>()>& work) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::vector<char> out = work();
    const size_t size = out.size();
    const bool sent = writeAll(fds[1], reinterpret_cast<const char*>(&size), sizeof size) &&
                      writeAll(fds[1], out.data(), out.size());
    std::fflush(nullptr);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  std::vector<char> got;
  size_t size = 0;
  bool ok = child > 0 && read(fds[0], &size, sizeof size) == static_cast<ssize_t>(sizeof size);
  if (ok) {
    got.resize(size);
    size_t at = 0;
    while (at < size) {
      const ssize_t k = read(fds[0], got.data() + at, size - at);
      if (k <= 0) break;
      at += static_cast<size_t>(k);
    }
    ok = at == size;
  }
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s run failed\n", what);
    std::exit(1);
  }
  return got;
}

template <class T>
std::vector<char> bytesOf(const T& v) {
  const char* p = reinterpret_cast<const char*>(&v);
  return {p, p + sizeof v};
}
template <class T>
T fromBytes(const std::vector<char>& b) {
  T v{};
  if (b.size() == sizeof v) std::memcpy(&v, b.data(), sizeof v);
  return v;
}

RealRun runSceneApart(int n, double seconds, bool timeUnload) {
  return fromBytes<RealRun>(
      apart("engine", [&] { return bytesOf(runScene(n, seconds, timeUnload, nullptr)); }));
}

bench::SceneTrace recordApart(int n, double seconds) {
  bench::SceneTrace t;
  if (!t.fromBytes(apart("recording", [&] {
        bench::SceneTrace trace;
        runScene(n, seconds, false, &trace);
        return trace.toBytes();
      }))) {
    std::fprintf(stderr, "the recording of n=%d came back incomplete\n", n);
    std::exit(1);
  }
  return t;
}

struct RefRun {
  double wall = 0;
  long made = 0;
  long begins = 0;
};

RefRun runReferenceApart(const bench::SceneTrace& trace, bool arrowsMeetArrows) {
  if (trace.steps == 0) return {1e-9, 0, 0};
  return fromBytes<RefRun>(apart("reference", [&] {
    RefRun r;
    bench::ReferenceWorld w(trace, arrowsMeetArrows);
    const auto t0 = Clock::now();
    while (w.step()) {
    }
    r.wall = since(t0);
    r.made = w.bodiesMade();
    r.begins = w.begins();
    if (std::getenv("QUIVER_BENCH_COUNTS"))
      std::fprintf(stderr, "ref bodies %d contacts %d proxies %d begins %ld made %ld\n",
                   w.world().GetBodyCount(), w.world().GetContactCount(), w.world().GetProxyCount(),
                   w.begins(), w.bodiesMade());
    return bytesOf(r);
  }));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// "1.23 [1.10-1.40]": the median and the range of the per-repeat values.
std::string spread(const std::vector<double>& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f [%.2f-%.2f]", median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return buf;
}

std::vector<int> parseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::atoi(part.c_str()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  double playSeconds = 60;  // natural play: long enough for the first events (from 30 s)
  int repeat = 5;
  std::vector<int> ns{10, 30, 100, 300, 1000};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (a == "--play-seconds")
      playSeconds = std::atof(argv[i + 1]);
    else if (a == "--repeat")
      repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--n")
      ns = parseList(argv[i + 1]);
  }
  qv::Log::setEcho(false);
  const std::string data = "/tmp/quiver_step_ratio_" + std::to_string(::getpid());
  qv::DeviceStorage::setDataDir(data);

  std::printf("%-6s %7s %9s %10s %9s %-20s %9s %-20s %10s %10s %11s %7s %10s\n", "case", "arrows",
              "engine_ms", "physics_ms", "box2d_ms", "ratio", "bare_ms", "vs_bare", "warm/step",
              "steady/step", "steady", "spawned", "unload_ms");
  std::vector<int> rows{0};
  rows.insert(rows.end(), ns.begin(), ns.end());
  // QUIVER_BENCH_ONLY=engine runs the engine side alone (for profilers); the reference reads zero.
  const char* only = std::getenv("QUIVER_BENCH_ONLY");
  const bool engineOnly = only && std::string(only) == "engine";
  for (int n : rows) {
    const double span = n > 0 ? seconds : playSeconds;
    const bench::SceneTrace trace = engineOnly ? bench::SceneTrace{} : recordApart(n, span);
    if (std::getenv("QUIVER_BENCH_COUNTS")) {
      // The layer filters the scene's bodies were recorded with, once each.
      std::vector<std::pair<uint32_t, bool>> seen;
      for (const bench::TraceTrack& t : trace.tracks) {
        for (int k = 0; k < t.fixtureCount; ++k) {
          const b2Filter& f = trace.fixtures[static_cast<size_t>(t.firstFixture + k)].filter;
          const std::pair<uint32_t, bool> key{uint32_t(f.categoryBits) << 16 | f.maskBits, t.arrow};
          if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
          seen.push_back(key);
          std::fprintf(stderr, "filter category %04x mask %04x%s\n", f.categoryBits, f.maskBits,
                       t.arrow ? " (arrow)" : "");
        }
      }
    }
    std::vector<RealRun> real;
    std::vector<double> engineMs, physicsMs, refMs, bareMs, ratios, bareRatios, unloads;
    for (int k = 0; k < repeat; ++k) {
      // Alternate which side goes first, so a drift in the machine's load lands on both.
      RealRun e;
      RefRun r, b;
      if (k % 2 == 0) {
        e = runSceneApart(n, span, n == rows.back());
        r = runReferenceApart(trace, false);
        b = runReferenceApart(trace, true);
      } else {
        b = runReferenceApart(trace, true);
        r = runReferenceApart(trace, false);
        e = runSceneApart(n, span, n == rows.back());
      }
      real.push_back(e);
      engineMs.push_back(e.wall * 1000);
      physicsMs.push_back(e.physics * 1000);
      refMs.push_back(r.wall * 1000);
      bareMs.push_back(b.wall * 1000);
      ratios.push_back(e.wall / r.wall);
      bareRatios.push_back(e.wall / b.wall);
      unloads.push_back(e.unloadMs);
    }
    // Allocations: the worst of the repeats, not the median's.
    const auto perStep = [](long allocs, long steps) {
      return steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
    };
    double warmPerStep = 0, steadyPerStep = 0;
    long steadyCount = 0;
    for (const RealRun& r : real) {
      warmPerStep = std::max(warmPerStep, perStep(r.warmAllocs, r.warmSteps));
      steadyPerStep = std::max(steadyPerStep, perStep(r.allocs, r.steps));
      steadyCount = std::max(steadyCount, r.allocs);
    }
    const std::string label = n > 0 ? std::to_string(n) : "play";
    std::printf("%-6s %7.1f %9.1f %10.1f %9.1f %-20s %9.1f %-20s %10.2f %11.3f %7ld %10ld", label.c_str(),
                trace.meanArrows, median(engineMs), median(physicsMs), median(refMs), spread(ratios).c_str(),
                median(bareMs), spread(bareRatios).c_str(), warmPerStep, steadyPerStep, steadyCount,
                real.front().spawned);
    if (n == rows.back()) std::printf(" %10.2f", median(unloads));
    std::printf("\n");
    std::fflush(stdout);
  }
  qv::DeviceStorage::close();
  std::string cmd = "rm -rf '" + data + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
