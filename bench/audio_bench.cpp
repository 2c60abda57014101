// What the main thread pays when a music track first plays (the title's music,
// the run's, invincibility's), on SDL's dummy sound device: the longest and the
// mean time of the play call, and how much the process grew for the three tracks.
#ifdef QUIVER_HAS_SDL
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/game_window.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/audio_source.h"
#include "engine/sdl/audio_player.h"

namespace {

long residentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_MusicFirstPlay(benchmark::State& state) {
  qv::Log::setEcho(false);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const char* tracks[] = {"music_title", "music_run", "music_muteki"};
  double longest = 0, total = 0;
  long grown = 0;
  int plays = 0;
  for (auto _ : state) {
    qv::Engine engine(1);
    auto player = std::make_unique<qv::sdl::AudioPlayer>(app::defaultAssetDir() + "/sound");
    std::string why;
    if (!player->open(why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    qv::GameObject& o = engine.spawn("Music", [](qv::GameObject& g) { g.addComponent<qv::AudioSource>(); });
    auto& music = *o.getComponent<qv::AudioSource>();
    music.loop = true;
    music.music = true;
    const long before = residentKb();
    for (const char* t : tracks) {  // a switch of tracks, as invincibility does
      music.stop();
      music.clip = t;
      const auto start = std::chrono::steady_clock::now();
      music.play();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, ms);
      total += ms;
      ++plays;
    }
    grown = std::max(grown, residentKb() - before);
    music.stop();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state.counters["first_play_ms_max"] = longest;
  state.counters["first_play_ms_mean"] = plays ? total / plays : 0;
  state.counters["rss_growth_kb"] = static_cast<double>(grown);
}
BENCHMARK(BM_MusicFirstPlay)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
