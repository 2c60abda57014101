// The engine's run scene beside a bare Box2D world doing the same work (see
// reference_world.h), at N live arrows and in natural play, with the ratio of
// their wall times over the same simulated time. Also: heap allocations made
// inside the physics steps, and the time to unload a scene of many arrows.
//
//   quiver_step_ratio [--seconds S] [--repeat R] [--n 10,30,...]
// engine_ms: whole frames of the run scene; physics_ms: the part spent in the
// physics system's step (push, Step, overlaps, contact hooks, pull); ratio: engine_ms / box2d_ms;
// unload_ms (largest N only): the median over the repeats of unloading the scene.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/reference_world.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/store/device_storage.h"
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
// and times that step.
struct StepStats {
  static inline long steps = 0;
  static inline double inside = 0;  // seconds spent in the physics system's step
  static inline Clock::time_point opened;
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
  long allocs = 0;
  long steps = 0;
  double meanLive = 0;
  double unloadMs = 0;
  double physics = 0;
};

// The run scene with the character unable to lose. n > 0: the scene's own
// arrow sources off and the live arrows kept at n through the game's
// launchers; n == 0: natural play.
RealRun runScene(int n, double seconds, bool timeUnload) {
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
  auto countLive = [&] {
    size_t k = 0;
    engine->forEachObject([&](qv::GameObject& o) {
      if (!o.isDestroying() && o.compareTag(tag::Damage)) ++k;
    });
    return k;
  };
  // Warm up: the opening burst passes and the population settles.
  const char* warm = std::getenv("QUIVER_BENCH_WARMUP");  // frames; fewer for profiling runs
  for (int i = 0, n = warm ? std::atoi(warm) : 120; i < n; ++i) {
    topUp();
    engine->frame(kDt);
  }
  const long spawned0 = ArrowStats::spawned;
  const int frames = static_cast<int>(seconds / kDt + 0.5);
  double liveSum = 0;
  bench::resetAllocationCount();
  StepStats::steps = 0;
  StepStats::inside = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    if (n > 0) topUp();
    engine->frame(kDt);
    if (n == 0 && i % 30 == 0) liveSum += static_cast<double>(countLive());
  }
  r.wall = since(t0);
  if (std::getenv("QUIVER_BENCH_COUNTS")) {
    auto& w = engine->system<qv::PhysicsWorld>().box2d();
    std::fprintf(stderr, "bodies %d contacts %d proxies %d pair slots %zu\n", w.GetBodyCount(),
                 w.GetContactCount(), w.GetProxyCount(), engine->system<qv::PhysicsWorld>().pairTableSize());
  }
  bench::countAllocations(false);
  r.allocs = bench::allocationsCounted();
  r.steps = StepStats::steps;
  r.physics = StepStats::inside;
  r.spawned = ArrowStats::spawned - spawned0;
  r.meanLive = n > 0 ? n : liveSum / ((frames + 29) / 30);
  if (timeUnload) {
    const auto u0 = Clock::now();
    engine->loadNow("BenchEmpty");
    r.unloadMs = since(u0) * 1000;
  }
  return r;
}

struct RefRun {
  double wall = 0;
  long spawned = 0;
};

RefRun runReference(int n, double seconds) {
  RefRun r;
  bench::ReferenceWorld w(n);
  for (int i = 0; i < 100; ++i) w.step();  // the same two seconds of warm-up
  const long s0 = w.spawned();
  const int steps = static_cast<int>(seconds / 0.02 + 0.5);
  const auto t0 = Clock::now();
  for (int i = 0; i < steps; ++i) w.step();
  r.wall = since(t0);
  r.spawned = w.spawned() - s0;
  if (std::getenv("QUIVER_BENCH_COUNTS"))
    std::fprintf(stderr, "ref bodies %d contacts %d proxies %d\n", w.world().GetBodyCount(), w.world().GetContactCount(),
                 w.world().GetProxyCount());
  return r;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.wall < b.wall; });
  return v[v.size() / 2];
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
  int repeat = 3;
  std::vector<int> ns{10, 30, 100, 300, 1000};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--n") ns = parseList(argv[i + 1]);
  }
  qv::Log::setEcho(false);
  const std::string data = "/tmp/quiver_step_ratio_" + std::to_string(::getpid());
  qv::DeviceStorage::setDataDir(data);

  std::printf("%-8s %10s %10s %10s %7s %10s %10s %12s %10s\n", "arrows", "engine_ms", "physics_ms", "box2d_ms",
              "ratio", "spawned", "ref_spawn", "allocs/step", "unload_ms");
  std::vector<int> rows{0};
  rows.insert(rows.end(), ns.begin(), ns.end());
  // QUIVER_BENCH_ONLY=engine or =box2d runs one side alone (for profilers); the other reads zero.
  const char* only = std::getenv("QUIVER_BENCH_ONLY");
  const bool engineSide = !only || std::string(only) != "box2d";
  const bool box2dSide = !only || std::string(only) != "engine";
  for (int n : rows) {
    std::vector<RealRun> real;
    for (int k = 0; k < repeat; ++k)
      real.push_back(engineSide ? runScene(n, seconds, n == rows.back()) : RealRun{});
    RealRun rr = median(real);
    // One unload per run: its own median, as a single one is at the mercy of the machine's load.
    std::vector<double> unloads;
    for (const RealRun& r : real) unloads.push_back(r.unloadMs);
    std::sort(unloads.begin(), unloads.end());
    rr.unloadMs = unloads[unloads.size() / 2];
    const int refN = n > 0 ? n : std::max(1, static_cast<int>(rr.meanLive + 0.5));
    std::vector<RefRun> ref;
    for (int k = 0; k < repeat; ++k) ref.push_back(box2dSide ? runReference(refN, seconds) : RefRun{});
    const RefRun fr = median(ref);
    const std::string label = n > 0 ? std::to_string(n) : "play~" + std::to_string(refN);
    std::printf("%-8s %10.1f %10.1f %10.1f %7.2f %10ld %10ld %12.2f", label.c_str(), rr.wall * 1000,
                rr.physics * 1000, fr.wall * 1000,
                rr.wall / fr.wall, rr.spawned, fr.spawned,
                rr.steps ? static_cast<double>(rr.allocs) / static_cast<double>(rr.steps) : 0.0);
    if (rr.unloadMs > 0) std::printf(" %10.2f", rr.unloadMs);
    std::printf("\n");
    std::fflush(stdout);
  }
  qv::DeviceStorage::close();
  std::string cmd = "rm -rf '" + data + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
