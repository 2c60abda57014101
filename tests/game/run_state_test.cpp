#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/ui/ui_text.h"
#include "game/arrows/arrow_stats.h"
#include "game/events/event.h"
#include "game/run/camera_size.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/time_count.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "run_fixture.h"

namespace {
struct ClockFixture {
  qv::Engine engine{1};
  TimeCount* clock = nullptr;
  qv::UIText* label = nullptr;
  ClockFixture() {
    scenes::resetProcessState();
    WorldManager::score = 42;  // the last run's score, reset on creation
    qv::GameObject& o = engine.spawn("clock", [](qv::GameObject& g) {
      g.addComponent<qv::UIText>();
      g.addComponent<TimeCount>().count = 1;
    });
    clock = o.getComponent<TimeCount>();
    label = o.getComponent<qv::UIText>();
    clock->timerText = label;
  }
};
}  // namespace

TEST(TimeCountTest, FirstPointComesOnTheFirstFrameAfterAFullPeriod) {
  ClockFixture f;
  EXPECT_EQ(WorldManager::score, 0);
  // A quarter is exact in binary, so four frames sum to exactly 1.0. No point yet means the clock
  // must pass its period, not just reach it; the fifth frame, at 1.25, gives the point.
  for (int i = 0; i < 4; ++i) f.engine.frame(0.25f);  // time reaches exactly 1.0
  EXPECT_EQ(WorldManager::score, 0);
  f.engine.frame(0.25f);
  EXPECT_EQ(WorldManager::score, 1);
  EXPECT_EQ(WorldManager::PlayTime, 1);
  EXPECT_EQ(f.label->text, "0");  // the label lags one frame behind a tick
  f.engine.frame(0.25f);
  EXPECT_EQ(f.label->text, "1");
}

TEST(TimeCountTest, LongFrameGivesOnePointAndFrozenClockGivesNone) {
  ClockFixture f;
  f.engine.frame(1.4f);
  EXPECT_EQ(WorldManager::score, 1);
  EXPECT_FLOAT_EQ(f.clock->time, 0);  // excess dropped
  qv::Time::setTimeScale(0);
  for (int i = 0; i < 300; ++i) f.engine.frame(0.02f);
  EXPECT_EQ(WorldManager::score, 1);
}

TEST(CameraSizeTest, FitsTheDesignAspect) {
  struct Case {
    CameraSize::BaseType type;
    float aspect;
    float size;
  };
  const Case cases[] = {
      {CameraSize::BaseType::Both, 1.5f, 9.6f},   {CameraSize::BaseType::Both, 2.0f, 12.8f},
      {CameraSize::BaseType::Both, 1.25f, 9.6f},  {CameraSize::BaseType::Width, 1.25f, 8.0f},
      {CameraSize::BaseType::Height, 2.0f, 9.6f},
  };
  // Aspect is height over width. The 1280 by 1920 design at 100 pixels a unit is 12.8 wide and has
  // a half height of 9.6. At aspect 2.0, keeping the width needs 12.8 * 2.0 / 2 = 12.8. At 1.25 it
  // needs only 8.0, so Both takes the larger 9.6.
  for (const Case& k : cases) {
    EXPECT_NEAR(CameraSize::fitSize(k.type, 1280, 1920, 100, k.aspect), k.size, 1e-4) << k.aspect;
  }
  // And through a real camera on a screen of aspect 2.0, refitted when the screen changes.
  qv::Engine engine{1};
  qv::Screen::setSize(1000, 2000);
  qv::GameObject& cam = engine.spawn("cam", [](qv::GameObject& g) {
    g.addComponent<qv::Camera>();
    auto& fit = g.addComponent<CameraSize>();
    fit._isAlwaysUpdate = true;
  });
  EXPECT_NEAR(cam.getComponent<qv::Camera>()->orthographicSize, 12.8f, 1e-4);
  qv::Screen::setSize(1280, 1920);
  engine.frame(0.016f);
  engine.frame(0.016f);
  EXPECT_NEAR(cam.getComponent<qv::Camera>()->orthographicSize, 9.6f, 1e-4);
  // The screen size outlives this engine, so it is put back for later tests.
  qv::Screen::setSize(1920, 1080);
}

TEST_F(CalmRunSceneTest, RunSceneResetsScoreAndCountsAPointPerSecond) {
  EXPECT_EQ(WorldManager::score, 0);
  step(30.0f);
  // A point takes 61 frames, as 60 do not pass the full second, and 1800 / 61 gives 29 whole
  // points.
  EXPECT_EQ(WorldManager::score, 29);  // a tick on the first frame past each full second
  EXPECT_EQ(WorldManager::PlayTime, 29);
  qv::GameObject* registry = engine.findWithTag(tag::PlayerInformation);
  ASSERT_NE(registry, nullptr);
}

TEST_F(RunSceneTest, ANewRunStartsUnslowedUndecoyedWithItsOwnArrowCount) {
  step(3.0f);
  ASSERT_GT(RunRecord::current().arrowsSpawned, 0);
  // What the last run left behind: a time item's slow-down, a standing scarecrow.
  Event::ArrowSD = true;
  Event::isKakasi = true;
  WorldManager::isGameOver = true;
  ASSERT_TRUE(engine.loadNow(scene::SampleScene));
  EXPECT_FALSE(Event::ArrowSD);
  EXPECT_FALSE(Event::isKakasi);
  EXPECT_EQ(RunRecord::current().arrowsSpawned, 0);
  EXPECT_FALSE(WorldManager::isGameOver);  // the hearts' own creation step clears it
}

TEST_F(RunSceneTest, TheRunsRecordGoesWithItsSceneUnlessAReportHoldsIt) {
  step(3.0f);
  std::shared_ptr<RunRecord> report = RunRecord::share();  // as the headless report holds it
  ASSERT_TRUE(report);
  const std::weak_ptr<RunRecord> seen = report;
  const long arrows = report->arrowsSpawned;
  ASSERT_GT(arrows, 0);
  ASSERT_TRUE(engine.loadNow(scene::StartScene));
  EXPECT_EQ(report->arrowsSpawned, arrows);  // the report still reads the run it saw
  report.reset();
  EXPECT_TRUE(seen.expired());  // nothing else kept the run's record past its scene
  EXPECT_EQ(RunRecord::current().arrowsSpawned, 0);
  ASSERT_TRUE(engine.loadNow(scene::SampleScene));
  EXPECT_NE(RunRecord::share(), nullptr);  // the next run has a record of its own
  EXPECT_EQ(RunRecord::current().arrowsSpawned, 0);
}
