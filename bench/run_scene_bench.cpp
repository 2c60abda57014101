// Simulated seconds per wall second of the headless run scene, and beside it the
// cost of stepping a raw Box2D world with the same bodies, to show what the
// engine layer adds on top of the physics.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerIteration = 600;  // 10 simulated seconds

// arg 0: the scene as it plays (a character standing still loses its hearts
// in a few seconds, after which the frozen clock steps no physics);
// arg 1: the character cannot lose, so arrows fly for the whole run.
void BM_RunSceneHeadless(benchmark::State& state) {
  qv::Log::setEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    // The process state is reset with an engine in place: the reset reads its clock.
    auto engine = std::make_unique<qv::Engine>(1);
    scenes::resetProcessState();
    scenes::registerAll(*engine);
    engine->loadNow(scene::SampleScene);
    if (state.range(0) == 1) {
      if (qv::GameObject* h = engine->findWithTag(tag::HPmanage))
        h->getComponent<HPmanager>()->isDebug = true;
    }
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerIteration; ++i) engine->frame(kDt);
    state.PauseTiming();  // tearing the scene down is not part of the figure
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(
      kFramesPerIteration * kDt * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunSceneHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The run scene's bodies: one dynamic box on a static stage of solids and sensors.
void BM_RawBox2DSameBodies(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      b2World world(b2Vec2(0, -9.81f));
      b2BodyDef sdef;
      sdef.position.Set(0.3f, 1.33f);
      b2Body* stage = world.CreateBody(&sdef);
      auto box = [&](float cx, float cy, float w, float h, bool sensor) {
        b2PolygonShape s;
        s.SetAsBox(w / 2, h / 2, b2Vec2(cx, cy), 0);
        b2FixtureDef f;
        f.shape = &s;
        f.isSensor = sensor;
        stage->CreateFixture(&f);
      };
      box(0, -4.93f, 17.2f, 0.8f, false);
      box(0, 3.67f, 17.2f, 0.8f, false);
      box(8.3f, -0.63f, 0.6f, 7.8f, false);
      box(-8.3f, -0.63f, 0.6f, 7.8f, false);
      box(0, -4.5f, 16, 0.25f, true);
      box(0, 3.24f, 16, 0.25f, true);
      box(7.97f, -0.63f, 0.25f, 7.5f, true);
      box(-7.97f, -0.63f, 0.25f, 7.5f, true);
      b2BodyDef cdef;
      cdef.type = b2_dynamicBody;
      cdef.fixedRotation = true;
      cdef.position.Set(0.3f, -3.2f);
      b2Body* chara = world.CreateBody(&cdef);
      b2PolygonShape cs;
      cs.SetAsBox(0.275f, 0.65f, b2Vec2(0, 0.65f), 0);
      chara->CreateFixture(&cs, 1.0f);
      b2PolygonShape hs;
      hs.SetAsBox(0.23f, 0.55f, b2Vec2(0, 0.65f), 0);
      b2FixtureDef hf;
      hf.shape = &hs;
      hf.isSensor = true;
      chara->CreateFixture(&hf);
      state.ResumeTiming();
      // Same number of physics steps as 600 frames at 60 Hz with a 0.02 s step.
      for (int i = 0; i < 500; ++i) world.Step(0.02f, 8, 3);
      state.PauseTiming();
    }  // the world's teardown is not part of the figure
    state.ResumeTiming();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(
      kFramesPerIteration * kDt * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawBox2DSameBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
