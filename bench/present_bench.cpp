// Drawing cost of the run scene with 300 extra sprites on screen in a hidden
// window (run under xvfb-run), through each renderer (arg 1: 0 software, 1
// accelerated; arg 2: 1 turns each sprite, so software draws triangles instead of
// blits; arg 3: 1 puts them above the view, where nothing of them shows; arg 4: 1
// keeps them moving every frame, so none of them is ever still), each frame
// timed from its first draw call through the present, the time from the start of
// the window run to its first frame, and the peak memory of the process so far.
#ifdef QUIVER_HAS_SDL
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_window.h"
#include "engine/core/engine.h"
#include "engine/present/sprite_renderer.h"
#include "engine/sdl/window_loop.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"

namespace {

// Moves its object a little every frame, back and forth.
struct Drifter : qv::Behaviour {
  int frame = 0;
  void update() override {
    transform().setPosition(transform().position() + glm::vec3((++frame / 30) % 2 ? 0.01f : -0.01f, 0, 0));
  }
};

struct Times {
  std::vector<double> draw;
  int sprites = 0;
  double firstFrame = 0;
};

void onFirst(double seconds, void* user) { static_cast<Times*>(user)->firstFrame = seconds; }

void onFrame(double seconds, int sprites, void* user) {
  auto* t = static_cast<Times*>(user);
  t->draw.push_back(seconds);
  t->sprites = sprites;
}

void BM_DrawRunScene300Sprites(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  for (auto _ : state) {
    qv::Engine engine(1);
    scenes::registerAll(engine);
    scenes::resetProcessState();
    engine.loadNow(scene::SampleScene);
    const char* looks[] = {"item_star", "item_balloon", "fx_spark", "arrow_red", "heart_full", "item_life"};
    for (int i = 0; i < 300; ++i) {
      engine.spawn(
          "BenchSprite" + std::to_string(i),
          [&](qv::GameObject& o) {
            auto& r = o.addComponent<qv::SpriteRenderer>();
            r.sprite = looks[i % 6];
            r.size = {0.6f, 0.6f};
            r.sortingOrder = 10;
            if (state.range(4)) o.addComponent<Drifter>();
          },
          glm::vec3(-8.5f + (i % 30) * 0.58f, -2.5f + (i / 30) * 0.6f + (state.range(3) ? 9.0f : 0.0f), 0),
          state.range(2) ? static_cast<float>(i * 7 % 360) : 0.0f);  // spawn sets the turn after building
    }
    Times t;
    qv::sdl::WindowOptions w;
    w.assetDir = app::defaultAssetDir();
    w.hidden = true;
    w.fixedFrameStep = 1.0 / 60;
    w.seconds = static_cast<double>(state.range(0));
    w.silent = true;
    w.onFrameDrawn = &onFrame;
    w.onFirstFrame = &onFirst;
    w.renderer = state.range(1) ? qv::sdl::RendererChoice::Accelerated : qv::sdl::RendererChoice::Software;
    w.user = &t;
    std::string error;
    if (qv::sdl::runWindow(engine, w, error) != 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::sort(t.draw.begin(), t.draw.end());
    state.counters["draw_ms_median"] = t.draw.empty() ? 0 : t.draw[t.draw.size() / 2] * 1000;
    state.counters["draw_ms_p95"] = t.draw.empty() ? 0 : t.draw[t.draw.size() * 95 / 100] * 1000;
    state.counters["sprites"] = t.sprites;
    state.counters["first_frame_ms"] = t.firstFrame * 1000;
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_mb"] = ru.ru_maxrss / 1024.0;
}
BENCHMARK(BM_DrawRunScene300Sprites)
    ->ArgNames({"seconds", "accelerated", "turned", "above", "moving"})
    ->Args({3, 0, 0, 0, 0})
    ->Args({3, 1, 0, 0, 0})
    ->Args({3, 0, 1, 0, 0})
    ->Args({3, 1, 1, 0, 0})
    ->Args({3, 0, 1, 1, 0})
    ->Args({3, 1, 1, 1, 0})
    ->Args({3, 0, 0, 0, 1})
    ->Args({3, 1, 0, 0, 1})
    ->Args({3, 0, 1, 0, 1})
    ->Args({3, 1, 1, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif
