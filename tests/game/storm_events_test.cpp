// The arrow-storm events: the volley, the black storm, the beam hands with the
// barrage, and the push button with its outcomes.
#include <algorithm>
#include <set>

#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "event_fixture.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_stats.h"
#include "game/arrows/level_manager.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/events/storm/arrow_all_black.h"
#include "game/events/storm/arrow_happennig.h"
#include "game/events/storm/hand_beam.h"
#include "game/events/storm/osuna_button.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_record.h"
#include "game/scenes/arrow_templates.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/storm_templates.h"
#include "game/skills/set_skill_manager.h"

namespace {

std::vector<qv::GameObject*> named(qv::Engine& e, const std::string& name) {
  std::vector<qv::GameObject*> out;
  e.forEachObject([&](qv::GameObject& o) {
    if (o.name() == name && o.activeInHierarchy()) out.push_back(&o);
  });
  return out;
}

// A behaviour that owns a routine the test starts, as the push button owns the barrage.
class RoutineOwner : public qv::Behaviour {};

// Objects told apart by handle, not address: one that has gone may leave its
// address to a new one.
class FirstSight {
 public:
  /// True the first time `o` is seen alive.
  bool first(qv::GameObject* o) {
    if (std::any_of(seen_.begin(), seen_.end(), [o](const qv::Ref<qv::GameObject>& r) { return r == o; }))
      return false;
    seen_.emplace_back(o);
    return true;
  }
  size_t size() const { return seen_.size(); }

 private:
  std::vector<qv::Ref<qv::GameObject>> seen_;
};

}  // namespace

/// The quiet run scene, five seconds in (the opening burst over), with the
/// director switched off so an event's end flag stays up for the test to see.
class StormTest : public EventSceneTest {
 protected:
  void SetUp() override {
    EventSceneTest::SetUp();
    calm();
    eve->setEnabled(false);
    // Hits must not end the run: the game over would stop the clock.
    engine.findComponent<HPmanager>()->isDebug = true;
    step(5);
  }
  /// Steps until `o` is gone; returns the seconds that took (or -1 within `limit`).
  double secondsUntilGone(const qv::Ref<qv::GameObject>& o, double limit) {
    const double t0 = qv::Time::time();
    for (int i = 0; o.alive() && i < limit / kDt; ++i) frames(1);
    return o.alive() ? -1 : qv::Time::time() - t0;
  }
};

// --- every event alone, as the runner runs it -----------------------------------------

class StormEventAlone : public RunSceneTest {
 protected:
  /// Loads the run scene as `--event NAME --invulnerable` does and returns the spawn time.
  double runUntilSpawned(const std::string& name) {
    RunDebug::reset();
    RunDebug::event = scenes::eventNumber(name);
    RunDebug::invulnerable = true;
    EXPECT_GE(RunDebug::event, 0) << name;
    EXPECT_TRUE(engine.loadNow(scene::SampleScene));
    for (int i = 0; i < 40 * 60 && RunRecord::current().events.empty(); ++i) frames(1);
    EXPECT_EQ(RunRecord::current().events.size(), 1u);
    return qv::Time::time();
  }
  void TearDown() override {
    RunDebug::reset();
    RunSceneTest::TearDown();
  }
};

TEST_F(StormEventAlone, EachEventStartsEndsOnTimeLeavesNothingAndRestoresTheStage) {
  struct Case {
    const char* name;
    double endsMin, endsMax;         // seconds after the spawn
    std::vector<const char*> parts;  // objects of its own that must be gone after it
    std::set<std::string> hurting;   // the only objects of its own tagged "Damage"
  };
  const Case cases[] = {
      {"ArrowHappennig", 8, 8, {}, {}},
      {"ArrowAllBlack", 14, 14, {}, {}},
      {"HandBeam", 14.2, 14.6, {"BeamHand"}, {"Beam"}},
      {"OsunaButton", 15, 15, {}, {}},  // untouched: the character stands at the stage centre
  };
  // What of the event's own (its root and the hands, with all under them) can hurt.
  auto ownDamage = [&](const Case& k) {
    std::set<std::string> found;
    engine.forEachObject([&](qv::GameObject& o) {
      if (!o.compareTag(tag::Damage) || !o.getComponent<qv::Collider2D>()) return;
      for (const qv::Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().name() == k.name || t->gameObject().name() == "BeamHand") found.insert(o.name());
    });
    return found;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double t0 = runUntilSpawned(k.name);
    qv::GameObject* stage = engine.findWithTag(tag::Stage);
    ASSERT_NE(stage, nullptr);
    const glm::vec3 rest = stage->transform().position();
    // It hurts only through "Damage" colliders, and only those of its table.
    std::set<std::string> hurting;
    bool sawRoot = false;
    double endedAt = -1;
    while (qv::Time::time() - t0 < 20) {
      frames(1);
      for (const std::string& n : ownDamage(k)) hurting.insert(n);
      const bool alive = !named(engine, k.name).empty();
      sawRoot |= alive;
      if (sawRoot && !alive && endedAt < 0) endedAt = qv::Time::time() - t0;
    }
    EXPECT_TRUE(sawRoot);
    EXPECT_EQ(hurting, k.hurting);
    EXPECT_GE(endedAt, k.endsMin - 2 * kDt);
    EXPECT_LE(endedAt, k.endsMax + 2 * kDt);
    EXPECT_FALSE(WorldManager::reEvent);  // raised once and consumed by the director
    EXPECT_TRUE(engine.find("Event")->getComponent<Event>()->isCount);
    for (const char* p : k.parts) EXPECT_TRUE(named(engine, p).empty()) << p;
    EXPECT_EQ(stage->transform().position(), rest);
    EXPECT_NEAR(stage->transform().localScale().x, scenes::stage::kRestScaleX, 1e-6);
  }
}

// --- the volley ------------------------------------------------------------------------

TEST(ArrowHappennigTable, LaunchersAndCountsFollowKindAndSide) {
  using S = ArrowHappennig::Source;
  struct Case {
    int kind, rlu;
    S source;
    int count;
  };
  // Black from above goes through the volley launcher; blue from a side fires nothing.
  const Case cases[] = {
      {0, 0, S::EveGene, 8}, {0, 1, S::Left, 8},  {0, 2, S::Right, 8}, {1, 0, S::Top, 10},
      {1, 1, S::None, 10},   {1, 2, S::None, 10}, {2, 0, S::Top, 5},   {2, 1, S::Left, 5},
      {3, 2, S::Right, 5},   {4, 0, S::Top, 5},   {4, 1, S::Left, 5},  {4, 2, S::Right, 5},
  };
  for (const Case& k : cases) {
    const auto v = ArrowHappennig::volleyFor(k.kind, k.rlu);
    EXPECT_EQ(v.source, k.source) << k.kind << " " << k.rlu;
    EXPECT_EQ(v.count, k.count) << k.kind << " " << k.rlu;
  }
}

TEST_F(StormTest, VolleysFireThroughTheirLauncherAndTheEventLastsEightSeconds) {
  calm();
  auto* top = engine.findWithTag(tag::ArrowGenerator)->getComponent<ArrowGenerator>();
  auto* eveGene = engine.find(object::ArrowGeneratorEvent)->getComponent<ArrowGenerator>();
  struct Case {
    int debugNum;
    long arrows;
    ArrowGenerator* through;
  };
  // Debug volleys all come from the top: black through the volley launcher,
  // blue 10, yellow a single arrow whatever the count.
  const Case cases[] = {{0, 8, eveGene}, {1, 10, top}, {2, 5, top}, {3, 5, top}, {4, 1, top}};
  for (const Case& k : cases) {
    top->goMany = {};
    eveGene->goMany = {};
    const long before = RunRecord::current().arrowsSpawned;
    qv::Template t = scenes::storm::arrowHappennig();
    auto build = t.build;
    const int n = k.debugNum;
    t.build = [build, n](qv::GameObject& o) {
      build(o);
      auto* a = o.getComponent<ArrowHappennig>();
      a->isDebug = true;
      a->debugNum = n;
    };
    qv::GameObject& ev = events::spawnEvent(t);
    qv::Ref<qv::GameObject> root(&ev);
    frames(1);
    EXPECT_EQ(RunRecord::current().arrowsSpawned - before, k.arrows) << k.debugNum;
    EXPECT_TRUE(k.through->goMany.alive()) << k.debugNum;
    EXPECT_FALSE((k.through == top ? eveGene : top)->goMany.alive()) << k.debugNum;
    EXPECT_NEAR(secondsUntilGone(root, 10), 8, 2 * kDt) << k.debugNum;
    EXPECT_TRUE(WorldManager::reEvent);
    WorldManager::reEvent = false;
  }
}

TEST_F(StormTest, ABlueVolleyFromASideFiresNothingAndStillEndsAfterEightSeconds) {
  calm();
  // Draws are random: spawn volleys until one draws blue from a side.
  for (int tries = 0; tries < 200; ++tries) {
    const long before = RunRecord::current().arrowsSpawned;
    qv::GameObject& ev = events::spawnEvent(scenes::storm::arrowHappennig());
    qv::Ref<qv::GameObject> root(&ev);
    auto* a = ev.getComponent<ArrowHappennig>();
    frames(1);
    if (a->kind != 1 || a->rlu == 0) {
      qv::engine().destroy(&ev);
      frames(1);
      continue;
    }
    EXPECT_EQ(RunRecord::current().arrowsSpawned, before);
    EXPECT_NEAR(secondsUntilGone(root, 10), 8, 2 * kDt);
    EXPECT_TRUE(WorldManager::reEvent);
    return;
  }
  FAIL() << "no blue side volley drawn";
}

// --- the black storm --------------------------------------------------------------------

TEST_F(StormTest, TheBlackStormBlackensNewArrowsForTwelveSecondsAtLittleDifficultSpans) {
  calm();
  auto* info = PlayerInformation::find();
  auto* top = info->TopGenerator.get();
  qv::GameObject& ev = events::spawnEvent(scenes::storm::arrowAllBlack());
  qv::Ref<qv::GameObject> root(&ev);
  frames(1);
  EXPECT_TRUE(WorldManager::isAllBlack);
  EXPECT_FALSE(WorldManager::isEnd);
  auto* sound = ev.getComponentInChildren<qv::AudioSource>(true);
  EXPECT_EQ(sound->playCount(), 1);
  const float lo = top->spanMin, hi = top->spanMax;
  info->levelManager->LevelSelect(static_cast<int>(LevelManager::LevelType::LittleDifficult));
  EXPECT_EQ(top->spanMin, lo);  // already the LittleDifficult spans
  EXPECT_EQ(top->spanMax, hi);

  auto launch = [&] {
    qv::GameObject& a = ArrowStats::spawn(scenes::arrows::blueArrow(scenes::arrows::Edge::Top), {0, 5, 0});
    frames(1);
    return a.transform().find(object::Look)->gameObject().getComponent<qv::SpriteRenderer>()->color;
  };
  step(1);
  EXPECT_EQ(launch(), glm::vec4(0, 0, 0, 1));  // black from its first frame
  step(11.0f);
  EXPECT_EQ(sound->playCount(), 2);  // again as the storm ends
  EXPECT_FALSE(WorldManager::isAllBlack);
  EXPECT_TRUE(WorldManager::isEnd);
  EXPECT_EQ(launch(), glm::vec4(1, 1, 1, 1));  // after 12 s: its own look
  EXPECT_NEAR(secondsUntilGone(root, 4), 2 - 2 * kDt, 2 * kDt);
  EXPECT_TRUE(WorldManager::reEvent);
  // The spans stay until the director's LevelChange.
  EXPECT_EQ(top->spanMin, lo);
}

// --- beam hands -------------------------------------------------------------------------

TEST_F(StormTest, BeamHandsComeThreeForSetTwoElseFourNeverTwoOnOnePlace) {
  calm();
  std::set<int> setsSeen;
  for (int run = 0; run < 12; ++run) {
    qv::GameObject& ev = events::spawnEvent(scenes::storm::handBeam());
    auto* m = ev.getComponent<HandBeam>();
    const double t0 = qv::Time::time();
    std::vector<double> spawnedAt;
    std::vector<glm::vec3> places;
    FirstSight known;
    while (qv::Time::time() - t0 < 3.0) {
      frames(1);
      for (qv::GameObject* h : named(engine, "BeamHand"))
        if (known.first(h)) {
          spawnedAt.push_back(qv::Time::time() - t0);
          places.push_back(h->transform().position());
        }
    }
    setsSeen.insert(m->num);
    ASSERT_EQ(static_cast<int>(spawnedAt.size()), m->num == 1 ? 3 : 4) << "set " << m->num;
    for (size_t i = 0; i < spawnedAt.size(); ++i) EXPECT_NEAR(spawnedAt[i], 1.0 + 0.4 * i, 1.5 * kDt);
    for (size_t i = 0; i < places.size(); ++i)
      for (size_t j = i + 1; j < places.size(); ++j) EXPECT_GT(glm::length(places[i] - places[j]), 0.5f);
    qv::engine().destroy(&ev);
    step(8);  // the hands go by themselves
    EXPECT_TRUE(named(engine, "BeamHand").empty());
  }
  EXPECT_EQ(setsSeen.size(), 3u);
}

TEST_F(StormTest, AHandsBeamHurtsFromFourPointThreeToFourPointNineSecondsAndTheHandGoesAtSevenPointFour) {
  calm();
  qv::GameObject& ev = events::spawnEvent(scenes::storm::handBeam());
  qv::Ref<qv::GameObject> root(&ev);
  for (int i = 0; i < 300 && named(engine, "BeamHand").empty(); ++i) frames(1);
  ASSERT_FALSE(named(engine, "BeamHand").empty());
  qv::GameObject* hand = named(engine, "BeamHand").front();
  qv::Ref<qv::GameObject> h(hand);
  auto* hb = hand->getComponent<HandBeam>();
  qv::Collider2D* box = hb->hitBox.get();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject().compareTag(tag::Damage));
  const double t0 = qv::Time::time() - kDt;  // spawned in the previous frame step
  double on = -1, off = -1, gone = -1;
  bool aimedBeforeFire = false;
  while (qv::Time::time() - t0 < 8.0) {
    frames(1);
    const double t = qv::Time::time() - t0;
    if (!h.alive()) {
      if (gone < 0) gone = t;
      continue;
    }
    if (hb->aimLine->activeSelf() && on < 0) aimedBeforeFire = true;
    if (box->enabled() && on < 0) on = t;
    if (!box->enabled() && on >= 0 && off < 0) off = t;
  }
  EXPECT_TRUE(aimedBeforeFire);  // the warning line shows while it charges
  // Seen from the frame after its spawn: each time up to two frames late, the spans exact.
  EXPECT_NEAR(on, 4.3, 2.5 * kDt);
  EXPECT_NEAR(off - on, 0.6, 1.5 * kDt);
  EXPECT_NEAR(gone - on, 3.1, 1.5 * kDt);
  EXPECT_TRUE(root.alive());  // the event outlives its hands
}

TEST_F(StormTest, TheBarrageSpawnsEightHandsInListOrderAndGoesAfterThreePointTwoSeconds) {
  calm();
  qv::GameObject& bo = events::spawnEvent(scenes::storm::beamBarrage());
  qv::Ref<qv::GameObject> barrage(&bo);
  auto* hb = bo.getComponent<HandBeam>();
  hb->isOsuna = true;
  auto& owner = engine.spawn("Owner", [](qv::GameObject& o) { o.addComponent<RoutineOwner>(); });
  owner.getComponent<RoutineOwner>()->startRoutine(hb->BeamOsuna());
  const std::vector<glm::vec2> order = hb->HandPositions4;
  ASSERT_EQ(order.size(), 8u);
  const double t0 = qv::Time::time();
  std::vector<std::pair<double, glm::vec3>> seen;
  FirstSight known;
  double goneAt = -1;
  while (qv::Time::time() - t0 < 4) {
    frames(1);
    for (qv::GameObject* h : named(engine, "BeamHand"))
      if (known.first(h)) {
        seen.push_back({qv::Time::time() - t0, h->transform().position()});
        EXPECT_TRUE(h->getComponent<HandBeam>()->isOsuna2);
      }
    if (!barrage.alive() && goneAt < 0) goneAt = qv::Time::time() - t0;
  }
  ASSERT_EQ(seen.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(seen[i].first, 0.4 * i, 1.5 * kDt) << i;
    EXPECT_NEAR(seen[i].second.x, order[i].x, 0.05f) << i;
  }
  EXPECT_NEAR(goneAt, 3.2, 2.5 * kDt);
  EXPECT_FALSE(WorldManager::reEvent);  // the barrage leaves the end flag alone
  step(9);
  EXPECT_TRUE(named(engine, "BeamHand").empty());
}

// --- the push button ----------------------------------------------------------------------

class OsunaButtonTest : public StormTest {
 protected:
  void SetUp() override {
    StormTest::SetUp();
    info = PlayerInformation::find();
    back = info->WhiteBack->getComponent<qv::SpriteRenderer>();
    music = info->setSkillManager->NowAudio.get();
  }
  /// Spawns the button with outcome n (drawn in its first frame, then replaced).
  OsunaButton& spawn(int n) {
    qv::GameObject& o = events::spawnEvent(scenes::storm::osunaButton({}));
    root = qv::Ref<qv::GameObject>(&o);
    frames(1);
    auto* b = o.getComponent<OsunaButton>();
    b->n = n;
    return *b;
  }
  /// The character walks onto the button: the real contact presses it.
  void stepOn(const OsunaButton& b) { teleport(b.transform().position() + glm::vec3(0, 0.05f, 0), 2); }
  qv::AudioSource* alarm(OsunaButton& b) { return b.audioSource.get(); }

  PlayerInformation* info = nullptr;
  qv::SpriteRenderer* back = nullptr;
  qv::AudioSource* music = nullptr;
  qv::Ref<qv::GameObject> root;
};

TEST_F(OsunaButtonTest, UntouchedItEndsAfterFifteenSecondsWithNoSoundFlashOrHazard) {
  const long arrows = RunRecord::current().arrowsSpawned;
  OsunaButton& b = spawn(0);
  const qv::Ref<qv::AudioSource> alarmSound = b.audioSource, click = b.poti;
  const glm::vec4 backColor = back->color;
  const int musicPlays = music->playCount();
  int alarmPlays = 0;
  for (int i = 0; i < 14 * 60; ++i) {
    frames(1);
    alarmPlays += alarmSound->isPlaying() || click->playCount() > 0;
  }
  EXPECT_EQ(alarmPlays, 0);
  EXPECT_NEAR(secondsUntilGone(root, 20), 1 - kDt, 2 * kDt);
  EXPECT_FALSE(click.alive());  // gone with the button, never played
  EXPECT_FALSE(alarmSound.alive());
  EXPECT_TRUE(WorldManager::reEvent);
  EXPECT_EQ(back->color, backColor);
  EXPECT_EQ(RunRecord::current().arrowsSpawned, arrows);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playCount(), musicPlays);
}

TEST_F(OsunaButtonTest, TheAlarmFlashesRedForSevenSecondsThenBlueArrowsComeFromAllThreeLaunchers) {
  OsunaButton& b = spawn(OsunaButton::BlueRain);
  qv::Ref<OsunaButton> btn(&b);
  stepOn(b);
  ASSERT_TRUE(b.isPress);
  EXPECT_TRUE(b.AfterWall->enabled());
  EXPECT_EQ(b.parent->getComponent<qv::SpriteRenderer>()->sprite, b.sp);
  EXPECT_TRUE(alarm(b)->isPlaying());
  EXPECT_EQ(b.poti->playCount(), 1);
  EXPECT_TRUE(music->isPaused());
  float peak = 0;
  const double t0 = qv::Time::time();
  while (qv::Time::time() - t0 < 6.9) {
    frames(1);
    peak = std::max(peak, back->color.a);
    EXPECT_EQ(glm::vec3(back->color), glm::vec3(1, 0, 0));
  }
  EXPECT_NEAR(peak, 0.4f, 0.02f);
  const long before = RunRecord::current().arrowsSpawned;
  step(0.3f);  // the alarm ends at 7 s; the arrows come 2 s later
  EXPECT_FALSE(alarm(b)->isPlaying());
  EXPECT_EQ(back->color, glm::vec4(1, 0, 0, 0));  // red, at alpha 0
  step(1.5f);
  EXPECT_TRUE(music->isPaused());
  step(0.3f);
  EXPECT_TRUE(music->isPlaying());  // 9 s after the press
  EXPECT_EQ(RunRecord::current().arrowsSpawned - before, 24);
  EXPECT_NEAR(secondsUntilGone(root, 4), 2, 3 * kDt);  // 11 s after the press
  EXPECT_TRUE(WorldManager::reEvent);
}

TEST_F(OsunaButtonTest, ASecondTouchDoesNothing) {
  OsunaButton& b = spawn(OsunaButton::BlueRain);
  stepOn(b);
  ASSERT_TRUE(b.isPress);
  step(3);
  teleport({4, scenes::stage::kFloorTop, 0});
  stepOn(b);  // walk off and on again mid-alarm
  step(3.9f);
  EXPECT_FALSE(alarm(b)->isPlaying());  // the alarm still ended 7 s after the first touch
  EXPECT_EQ(alarm(b)->playCount(), 1);
  EXPECT_EQ(b.poti->playCount(), 1);
  step(3.9f);
  EXPECT_TRUE(root.alive());
  step(0.4f);
  EXPECT_FALSE(root.alive());  // and the event 11 s after it
}

TEST_F(OsunaButtonTest, TheLuckyOutcomeHasNoAlarmAndShowersTenScoreBalloons) {
  OsunaButton& b = spawn(OsunaButton::BalloonShower);
  const glm::vec4 backColor = back->color;
  stepOn(b);
  ASSERT_TRUE(b.isPress);
  EXPECT_FALSE(alarm(b)->isPlaying());
  step(2.1f);
  EXPECT_EQ(alarm(b)->clip, "fanfare");
  EXPECT_TRUE(alarm(b)->isPlaying());
  EXPECT_NEAR(alarm(b)->volume, 0.7f, 1e-6);
  EXPECT_EQ(back->color, backColor);  // no flash
  step(3.5f);                         // the balloons begin 6.5 s after the press
  FirstSight seen;
  size_t balloons = 0;
  int total = 0;
  for (int i = 0; i < 16 * 60; ++i) {
    frames(1);
    for (qv::GameObject* o : named(engine, "Balloon")) {
      if (!seen.first(o)) continue;
      if (o->transform().position().y < 5) continue;  // the bonus spawner's, from below
      ++balloons;
      auto* bi = o->getComponent<BonusItem>();
      EXPECT_EQ(bonus_draw::tierOf(bi->thisScore), bi->scoreNum);
      total += bi->thisScore;
    }
  }
  EXPECT_EQ(balloons, 10u);
  EXPECT_GE(total, 10);
  EXPECT_LE(total, 1000);
  step(1.7f);
  EXPECT_TRUE(root.alive());
  step(0.3f);  // 17 s after the music came back
  EXPECT_FALSE(root.alive());
  EXPECT_EQ(back->color, backColor);
}

TEST(OsunaButtonDraw, BalloonRollBoundaries) {
  struct Case {
    int roll, score, tier;
  };
  const Case cases[] = {{0, 1, 0}, {449, 1, 0}, {450, 5, 1}, {997, 50, 4}, {998, 100, 5}, {999, 100, 5}};
  for (const Case& k : cases) {
    EXPECT_EQ(bonus_draw::drawFor(k.roll).score, k.score) << k.roll;
    EXPECT_EQ(bonus_draw::drawFor(k.roll).tier, k.tier) << k.roll;
    EXPECT_EQ(static_cast<int>(OsunaButton::ScoreItem::up100), 5);
  }
}

TEST_F(OsunaButtonTest, GameOverDuringTheAlarmStopsItsSoundOnceOnly) {
  OsunaButton& b = spawn(OsunaButton::BeamBarrage);
  stepOn(b);
  step(2);
  ASSERT_TRUE(alarm(b)->isPlaying());
  WorldManager::isGameOver = true;
  frames(1);
  EXPECT_FALSE(alarm(b)->isPlaying());
  EXPECT_TRUE(b.c);
  alarm(b)->play();  // anything that plays it again is left alone
  frames(2);
  EXPECT_TRUE(alarm(b)->isPlaying());
  WorldManager::isGameOver = false;
}

TEST_F(OsunaButtonTest, TheBarrageOutcomeRunsEightHandsAndTheButtonEndsEightSecondsAfterTheMusic) {
  OsunaButton& b = spawn(OsunaButton::BeamBarrage);
  stepOn(b);
  step(9.1f);
  EXPECT_TRUE(music->isPlaying());
  step(3.5f);
  std::set<const qv::GameObject*> hands;
  for (qv::GameObject* h : named(engine, "BeamHand")) hands.insert(h);
  EXPECT_EQ(hands.size(), 8u);
  step(4.2f);
  EXPECT_TRUE(root.alive());
  step(0.3f);
  EXPECT_FALSE(root.alive());  // 17 s after the press
}

TEST_F(OsunaButtonTest, TheGroundOutcomesSpawnFlaggedShoesBallsAndBombs) {
  struct Case {
    int n;
    const char* spawned;
    int count;
    double endsAfterMusic;  // seconds from the music's return to the button's end
  };
  const Case cases[] = {{OsunaButton::StompShoes, "Shoes", 4, 10},
                        {OsunaButton::BounceBalls, "ballManager", 2, 11},
                        {OsunaButton::FallBombs, "BombManager", 2, 8.6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spawned);
    qv::GameObject& o = events::spawnEvent(
        scenes::storm::osunaButton({scenes::shoesEvent(), scenes::ballEvent(), scenes::bombEvent()}));
    root = qv::Ref<qv::GameObject>(&o);
    frames(1);
    OsunaButton& b = *o.getComponent<OsunaButton>();
    b.n = k.n;
    b.press();
    step(9.0f + 0.05f);  // the alarm, then 2 s
    FirstSight seen;
    const double t0 = qv::Time::time();
    for (int i = 0; root.alive() && i < 20 * 60; ++i) {
      frames(1);
      for (qv::GameObject* g : named(engine, k.spawned))
        if (seen.first(g)) {
          EXPECT_TRUE(g->getComponent<EventRoot>()->isdubble);
        }
    }
    EXPECT_FALSE(root.alive());
    EXPECT_NEAR(qv::Time::time() - t0, k.endsAfterMusic, 0.1);
    EXPECT_EQ(static_cast<int>(seen.size()), k.count);
    WorldManager::reEvent = false;
    // Their hazards outlive the button and end without raising the flag.
    step(25);
    EXPECT_FALSE(WorldManager::reEvent);
  }
}

TEST_F(OsunaButtonTest, OutcomesWithoutTheirTemplateAreNeverDrawn) {
  for (int i = 0; i < 40; ++i) {
    qv::GameObject& o = events::spawnEvent(scenes::storm::osunaButton({}));
    frames(1);
    const int n = o.getComponent<OsunaButton>()->n;
    EXPECT_TRUE(n == 0 || n == 3 || n == 5) << n;  // shoes, balls and bombs not set
    qv::engine().destroy(&o);
  }
}
