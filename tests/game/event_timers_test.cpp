// What runs beside the director: the event contract, the double event, the rare
// timer and the wall blocks.
#include "engine/core/log.h"
#include "event_fixture.h"
#include "game/events/dubble_event.h"
#include "game/events/rare_event_manager.h"
#include "game/events/yellow_wall_manager.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/run_events.h"

TEST_F(EventSceneTest, AnEventRaisesTheEndFlagOnceAndAFlaggedMemberNever) {
  struct Case {
    bool dubble, rare, raises;
  };
  for (const Case k : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    // The probe would run for 100 s, so the end calls below are the only ones within this test.
    qv::GameObject& o = events::spawnEvent(probeEvent("Probe", 100));
    auto* r = o.getComponent<ProbeEvent>();
    r->isdubble = k.dubble;
    r->isRare = k.rare;
    frames(1);
    // From here to the checks no frame runs, because the director is still enabled and would
    // consume the flag in the next one.
    WorldManager::reEvent = false;
    r->EndEvent();
    EXPECT_EQ(WorldManager::reEvent, k.raises);
    WorldManager::reEvent = false;
    r->EndEvent();  // a second call does nothing
    EXPECT_FALSE(WorldManager::reEvent);
    // The object is only marked for destruction until a frame passes, which is why the second
    // EndEvent() could still be called on it.
    EXPECT_TRUE(o.isDestroying());
    frames(1);
  }
}

TEST_F(EventSceneTest, AMemberSeesItsDoubleFlagInItsCreationStep) {
  events::spawnMember(probeEvent("First", 100), true);
  events::spawnMember(probeEvent("Second", 100), false);
  // An empty template gives no member, and the count of two below confirms that it left no probe
  // behind.
  EXPECT_EQ(events::spawnMember(qv::Template{}, true), nullptr);
  frames(1);
  // Probes note the flag in start(), so a flag set after the creation step would be recorded as
  // false.
  ASSERT_EQ(ProbeEvent::flaggedAtStart.size(), 2u);
  EXPECT_TRUE(ProbeEvent::flaggedAtStart[0]);
  EXPECT_FALSE(ProbeEvent::flaggedAtStart[1]);
}

namespace {
// A double event whose nine members are probes named after their field.
qv::Template dubbleOfProbes(int debugNum) {
  return {
      "DubbleEvent", [debugNum](qv::GameObject& o) {
        auto& d = o.addComponent<DubbleEvent>();
        // The run times keep a first member from outlasting its second: hand takes 1 s against 2 s
        // for sun, while Tamago and hand both take 1 s.
        d.hand = probeEvent("hand", 1), d.sun = probeEvent("sun", 2), d.Ball = probeEvent("Ball", 1);
        d.Tamago = probeEvent("Tamago", 1), d.kumo = probeEvent("kumo", 2), d.bird = probeEvent("bird", 2);
        d.Bomb = probeEvent("Bomb", 1), d.Dark = probeEvent("Dark", 2), d.Kursol = probeEvent("Kursol", 1);
        d.stages = {probeEvent("stage", 2)};
        d.isDebug = true;
        d.debugNum = debugNum;
      }};
}
}  // namespace

TEST_F(EventSceneTest, EachDoubleCombinationFlagsItsFirstMemberAndOnlyTheSecondEndsIt) {
  const char* pairs[6][2] = {{"hand", "sun"},  {"Ball", "stage"}, {"Tamago", "hand"},
                             {"kumo", "bird"}, {"Bomb", "kumo"},  {"Kursol", "Dark"}};
  eve->setEnabled(false);  // nobody consumes the end flag
  for (int k = 0; k < 6; ++k) {
    ProbeEvent::flaggedAtStart.clear();
    qv::GameObject& d = events::spawnEvent(dubbleOfProbes(k));
    frames(2);
    auto* de = d.getComponent<DubbleEvent>();
    ASSERT_TRUE(de->go.get() && de->go2.get()) << k;
    EXPECT_EQ(de->go->name(), pairs[k][0]);
    EXPECT_EQ(de->go2->name(), pairs[k][1]);
    ASSERT_EQ(ProbeEvent::flaggedAtStart.size(), 2u);
    EXPECT_TRUE(ProbeEvent::flaggedAtStart[0]);
    EXPECT_FALSE(ProbeEvent::flaggedAtStart[1]);
    // The flagged member ends first in every pair here; the flag comes with the second.
    WorldManager::reEvent = false;
    for (int i = 0; i < 60 * 3 && !WorldManager::reEvent; ++i) {
      engine.frame(kDt);
      if (!de->go.get() && de->go2.get()) {
        EXPECT_FALSE(WorldManager::reEvent) << k;
      }
    }
    EXPECT_TRUE(WorldManager::reEvent) << k;
    EXPECT_EQ(de->go2.get(), nullptr);  // the unflagged member ended it
    WorldManager::reEvent = false;
    engine.destroy(&d);
    frames(1);
  }
  ProbeEvent::flaggedAtStart.clear();
  qv::Ref<qv::GameObject> outside(events::spawnEvent(dubbleOfProbes(6)));  // outside the table
  frames(2);
  EXPECT_TRUE(ProbeEvent::flaggedAtStart.empty());  // no member came
  EXPECT_FALSE(outside);                            // so nothing holds its root
  EXPECT_TRUE(WorldManager::reEvent);               // and the director is not left waiting
  EXPECT_EQ(qv::Log::count("DubbleEvent: stopped, no second member for combination 6"), 1u);
  WorldManager::reEvent = false;
  EXPECT_TRUE(DubbleEvent{}.complete() == false);  // no members: not put in the real list
}

TEST_F(RunSceneTest, AnHourOfDoubleEventsKeepsTheLiveObjectCountFlat) {
  // The real list's double event every time, arrows off, on an unlosable run.
  RunDebug::reset();
  RunDebug::event = scenes::eventNumber("DubbleEvent");
  RunDebug::invulnerable = true;
  ASSERT_GE(RunDebug::event, 0);
  ASSERT_TRUE(engine.loadNow(scene::SampleScene));
  RunDebug::reset();
  calm();
  auto roots = [&] {
    int n = 0;
    for (const auto& o : engine.activeScene()->objects()) n += o->name() == "DubbleEvent" ? 1 : 0;
    return n;
  };
  std::vector<size_t> perMinute;
  for (int minute = 0; minute < 60; ++minute) {
    step(60);
    ASSERT_FALSE(WorldManager::isGameOver) << minute;
    EXPECT_LE(roots(), 1) << minute;  // at most the pair under way
    perMinute.push_back(engine.objectCount());
  }
  EXPECT_GE(RunRecord::current().events.size(), 50u);  // about one pair a minute
  // After a warm-up, the last ten minutes peak no higher than minutes 3 to 12.
  const size_t early = *std::max_element(perMinute.begin() + 2, perMinute.begin() + 12);
  const size_t late = *std::max_element(perMinute.end() - 10, perMinute.end());
  EXPECT_LE(late, early + 10) << early << " -> " << late;
}

TEST_F(EventSceneTest, TheRareTimerDropsItsFirstEventIn15To119SecondsAndThenEvery80To219) {
  auto* rare = engine.find("RareEventManager")->getComponent<RareEventManager>();
  rare->RareEvents = {probeEvent("Panch", 1)};
  eve->setEnabled(false);  // only the rare timer spawns
  // The first threshold is read only after a frame, once the timer has drawn it.
  frames(1);
  EXPECT_GE(rare->time, 15);
  EXPECT_LE(rare->time, 119);
  std::vector<double> at;
  // Entry i is the wait before drop i, so this list stays one longer than the list of drops. With
  // waits of 40 and 100, the drops come just after 40 s and about 140 s.
  std::vector<int> thresholds{rare->time};
  WorldManager::reEvent = false;
  size_t seen = 0;
  while (at.size() < 4) {
    frames(1);
    if (ProbeEvent::spawnedAt.size() > seen) {
      seen = ProbeEvent::spawnedAt.size();
      // Probes record absolute game time, so the load time is taken off to compare it with the
      // drawn wait.
      at.push_back(ProbeEvent::spawnedAt.back() - loadedAt);
      thresholds.push_back(rare->time);
    }
    // Four drops take at most about 119 + 3 * 219 = 776 s, so this stops the loop only when the
    // timer has stalled.
    ASSERT_LT(now(), 1200);
  }
  // Strictly after the drawn whole seconds, within a frame.
  EXPECT_GT(at[0], thresholds[0]);
  EXPECT_LT(at[0], thresholds[0] + 3 * kDt);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(thresholds[i], 80);
    EXPECT_LE(thresholds[i], 219);
    EXPECT_NEAR(at[i] - at[i - 1], thresholds[i], 3 * kDt);
  }
  // The wider range replaces the first one after the opening drop. Its upper end is exclusive,
  // hence 219 as the largest wait above.
  EXPECT_EQ(rare->RangeMin, 80);
  EXPECT_EQ(rare->RangeMax, 220);
}

TEST_F(EventSceneTest, ARareEventNeverRaisesTheEndFlag) {
  auto* rare = engine.find("RareEventManager")->getComponent<RareEventManager>();
  rare->RareEvents = {probeEvent("Panch", 1)};
  frames(1);
  // Puts the clock past the drawn wait, so the event drops in the next frame. The frame before
  // this is needed for the wait to be drawn first.
  rare->delta = static_cast<float>(rare->time) + 1;
  eve->setEnabled(false);  // nobody consumes the end flag
  frames(1);
  ASSERT_TRUE(rare->go.get());
  // 120 frames are 2 s, enough for the 1 s probe to end, and checking each frame catches a flag
  // raised at any point.
  for (int i = 0; i < 120; ++i) {
    frames(1);
    ASSERT_FALSE(WorldManager::reEvent);
  }
  EXPECT_EQ(rare->go.get(), nullptr);
}

TEST_F(EventSceneTest, EachWallPlacementStandsItsBlockWhereTheSceneSaysAndNowhereElse) {
  auto* wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
  using T = YellowWallManager::Type;
  // Indexed by placement number: Long serves 0, 4 and 5, Wide serves 2 and 3, and Suquare serves
  // 1.
  qv::GameObject* blocks[6] = {wall->Long.get(), wall->Suquare.get(), wall->Wide.get(),
                               wall->Wide.get(), wall->Long.get(),    wall->Long.get()};
  for (int k = 0; k < 6; ++k) {
    // Hides the block of the previous placement, so that the active check below speaks for this
    // one alone.
    wall->clearBlocks();
    wall->place(k);
    EXPECT_EQ(wall->blockFor(static_cast<T>(k)), blocks[k]);
    for (qv::GameObject* b : {wall->Long.get(), wall->Wide.get(), wall->Suquare.get()})
      EXPECT_EQ(b->activeSelf(), b == blocks[k]) << k;
    const glm::vec3 p = blocks[k]->transform().position();
    EXPECT_FLOAT_EQ(p.x, wall->Positions[static_cast<size_t>(k)].x);
    EXPECT_FLOAT_EQ(p.y, wall->Positions[static_cast<size_t>(k)].y);
  }
  wall->clearBlocks();
}

TEST_F(EventSceneTest, AboutThreeWallRollsInFourComeToNothingAndAPlacedBlockStandsExactly25Seconds) {
  auto* wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
  // So far below zero that the manager's own clock cannot start a roll during the test.
  wall->delta = -1e9f;  // rolls by hand only
  int placed = 0;
  const int rolls = 400;
  for (int i = 0; i < rolls; ++i) {
    wall->startRoutine(wall->wallApear());
    // A routine runs up to its first wait as soon as it is started, so the outcome can be read
    // without a frame.
    if (wall->isApear) {
      ++placed;
      // A successful roll would go on waiting out its 25 s. Stopping it skips its own cleanup, so
      // the flag and the blocks are reset by hand before the next roll.
      wall->stopAllRoutines();
      wall->isApear = false;
      wall->clearBlocks();
    }
  }
  // One success in four means about 100 of 400. The bounds of 60 and 140 leave wide room for
  // chance.
  EXPECT_GT(placed, rolls * 15 / 100);
  EXPECT_LT(placed, rolls * 35 / 100);

  do {
    wall->startRoutine(wall->wallApear());
  } while (!wall->isApear);
  // No frame has passed since the successful roll, so this is the moment the block appeared.
  const double from = now();
  while (wall->isApear) frames(1);
  EXPECT_NEAR(now() - from, 25.0, 1.5 * kDt);
  for (qv::GameObject* b : {wall->Long.get(), wall->Wide.get(), wall->Suquare.get()})
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(EventSceneTest, TheWallClockStandsStillWhileABlockStands) {
  auto* wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
  // Set by hand with no routine behind it, so nothing lowers it again during the 2 s.
  wall->isApear = true;
  const float d = wall->delta;
  step(2);
  EXPECT_FLOAT_EQ(wall->delta, d);
  wall->isApear = false;
  step(1);
  EXPECT_GT(wall->delta, d);
}

TEST_F(EventSceneTest, TheAnnouncedWallEventStandsABlock25SecondsAndEndsTheEvent) {
  reload(scenes::runEvents());
  gen->isDebug = true;
  gen->debugNum = 0;
  while (RunRecord::current().events.empty()) frames(1);
  ASSERT_EQ(RunRecord::current().events[0].name, "YellowWallManager");
  frames(2);
  YellowWallManager* ev = nullptr;
  for (auto* o : engine.findAllWithTag("Untagged"))
    if (auto* w = o->getComponent<YellowWallManager>(); w && !w->isManager) ev = w;
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(ev->isApear);
  int standing = 0;
  for (auto* r : {&ev->Long, &ev->Wide, &ev->Suquare}) standing += (*r)->activeSelf() ? 1 : 0;
  EXPECT_EQ(standing, 1);
  WorldManager::reEvent = false;
  const double from = now();
  while (!eve->isCount && now() - from < 30) frames(1);  // the director took the end flag
  EXPECT_NEAR(now() - from, 25.0, 0.1);
}
