// Launchers and the difficulty schedule in the real run scene.
#include <cmath>

#include "arrow_fixture.h"
#include "engine/present/audio_source.h"
#include "game/run/player_information.h"

namespace {

// Checks when launchers fire, the range their waiting time is drawn from, and how many arrows
// volleys and the force field send out. The first tests leave the launchers running to watch the
// opening schedule, or hand the level manager a fixed time and draw and read the resulting ranges.
// The rest quiet everything first and then start one launcher or routine by hand, so differences
// in ArrowStats::spawned belong to it alone.
struct Range {
  float lo, hi;
};
void expectRange(const ArrowGenerator& g, Range r, const char* what) {
  EXPECT_NEAR(g.spanMin, r.lo, 1e-5) << what;
  EXPECT_NEAR(g.spanMax, r.hi, 1e-5) << what;
}

}  // namespace

TEST_F(ArrowSceneTest, FirstArrowsComeOnTheFirstFrameAfterPointTwoSeconds) {
  frames(11);  // 0.183 s
  EXPECT_EQ(RunRecord::current().arrowsSpawned, 0);
  frames(3);                                         // past 0.2 s
  EXPECT_EQ(RunRecord::current().arrowsSpawned, 3);  // one from each edge launcher
}

TEST_F(ArrowSceneTest, OpeningBurstThenSidesSlowDown) {
  auto* top = launcher("ArrowGenerator");
  auto* right = launcher("ArrowGeneratorRight");
  auto* left = launcher("ArrowGeneratorLeft");
  frames(1);
  for (auto* g : {top, right, left}) expectRange(*g, {0.5f, 0.9f}, "opening burst");
  step(1.0f);  // every redrawn span lies in the burst's range
  for (auto* g : {top, right, left}) {
    EXPECT_GE(g->span, 0.5f);
    EXPECT_LE(g->span, 0.9f);
  }
  // With the single frame and the second already run, this reaches about 4.2 s, just past the
  // change at 4 s.
  step(3.2f);
  expectRange(*top, {0.8f, 2.0f}, "top after 4 s");
  expectRange(*right, {5, 7}, "right after 4 s");
  expectRange(*left, {5, 7}, "left after 4 s");
}

TEST_F(ArrowSceneTest, LevelChangeRetunesByRunTimeAndDraw) {
  struct Case {
    int time, d, level;
    Range top, right, left;
  };
  // A draw of 59 still gives level 1 and 60 gives level 2. Levels 3, 4 and 5 each make one
  // launcher faster than the other two: top, right and left in that order.
  const Case cases[] = {
      {130, 75, 3, {0.35f, 0.75f}, {2.25f, 3.75f}, {2.25f, 3.75f}},  // the worked example
      {0, 0, 1, {1.5f, 3}, {1.5f, 3}, {1.5f, 3}},
      {14, 59, 1, {1.5f, 3}, {1.5f, 3}, {1.5f, 3}},
      {15, 60, 2, {1.12f, 2.42f}, {1.12f, 2.42f}, {1.12f, 2.42f}},
      {59, 89, 4, {2.25f, 3.75f}, {0.85f, 1.25f}, {2.25f, 3.75f}},
      {119, 99, 5, {1.85f, 3.35f}, {1.85f, 3.35f}, {0.45f, 0.85f}},
  };
  auto* lm = PlayerInformation::find()->levelManager.get();
  ASSERT_NE(lm, nullptr);
  for (const Case& c : cases) {
    lm->LevelChangeWith(c.time, c.d);
    EXPECT_EQ(lm->x, c.level) << c.time << "/" << c.d;
    expectRange(*launcher("ArrowGenerator"), c.top, "top");
    expectRange(*launcher("ArrowGeneratorRight"), c.right, "right");
    expectRange(*launcher("ArrowGeneratorLeft"), c.left, "left");
  }
}

TEST_F(ArrowSceneTest, LevelSelectKeepsReductionAndIgnoresUnknownLevels) {
  auto* lm = PlayerInformation::find()->levelManager.get();
  lm->LevelChangeWith(130, 0);  // n = 0.75, level 1
  // LevelSelect reuses the reduction left by the last LevelChangeWith: level 2 spans 1.2 to 1.8,
  // less 0.75, which gives 0.45 to 1.05. It leaves x alone, so x still shows the level drawn
  // before.
  lm->LevelSelect(2);
  expectRange(*launcher("ArrowGenerator"), {0.45f, 1.05f}, "level 2 minus n");
  EXPECT_EQ(lm->x, 1);
  lm->LevelSelect(6);
  expectRange(*launcher("ArrowGeneratorLeft"), {0.05f, 0.75f}, "level 6 left");
  // Valid levels run from 1 to 6; anything else must leave the level 6 spans in place.
  for (int bad : {0, 7, -1}) {
    lm->LevelSelect(bad);
    expectRange(*launcher("ArrowGeneratorLeft"), {0.05f, 0.75f}, "unchanged");
  }
}

TEST_F(ArrowSceneTest, VolleyCounts) {
  quiet();
  struct Case {
    int a, c;
    long spawned;
  };
  auto* volley = launcher("ArrowGeneratorEvent");
  ASSERT_NE(volley, nullptr);
  for (const Case& k : {Case{5, 4, 1}, Case{0, 1, 0}, Case{-2, 0, 0}, Case{8, 1, 8}, Case{3, 0, 3}}) {
    const long before = RunRecord::current().arrowsSpawned;
    volley->ArrowMany(k.a, k.c);
    EXPECT_EQ(RunRecord::current().arrowsSpawned - before, k.spawned) << k.a << "," << k.c;
  }
  int halfVolume = 0;
  engine.forEachObject([&](qv::GameObject& o) {
    if (o.name() == "BlueArrowTop" && o.getComponent<qv::AudioSource>()->volume == 0.5f) ++halfVolume;
  });
  EXPECT_EQ(halfVolume, 8);
}

TEST_F(ArrowSceneTest, SideRedArrowStartsAtHeightOne) {
  quiet();
  auto* right = launcher("ArrowGeneratorRight");
  right->setEnabled(true);
  right->spanMin = right->spanMax = 0.05f;
  int reds = 0;
  qv::GameObject* last = nullptr;
  for (int i = 0; i < 600; ++i) {
    engine.frame(kDt);
    qv::GameObject* g = right->go.get();
    // A change of the launcher's newest arrow marks the frame it was launched, so its position is
    // read before flight carries it away from the start.
    if (g && g != last && g->name() == "RedArrowRight") {
      ++reds;
      EXPECT_FLOAT_EQ(g->transform().position().y, 1.0f);
      EXPECT_FLOAT_EQ(g->transform().position().x, right->pxy);
    }
    last = g;
  }
  EXPECT_GT(reds, 5);
}

TEST_F(ArrowSceneTest, ForceFieldOdds) {
  quiet();
  auto* field = launcher("ForceFieldGenerator");
  qv::GameObject* obj = field->ForcrFieldobj.get();
  ASSERT_NE(obj, nullptr);
  auto attacks = [&](int oneIn, int rolls) {
    field->random = oneIn;
    int n = 0;
    for (int i = 0; i < rolls; ++i) {
      // Each roll starts with no routine running and the field hidden; a field left active by the
      // previous roll would be counted again.
      field->stopAllRoutines();
      obj->setActive(false);
      field->startRoutine(field->ForceFieldAtack());  // runs up to its first wait at once
      if (obj->activeSelf()) ++n;
    }
    field->stopAllRoutines();
    obj->setActive(false);
    return n;
  };
  EXPECT_EQ(attacks(1, 50), 50);
  const int third = attacks(3, 600);
  // 600 rolls at one in three give 200 with a standard deviation of about 11.5, so limits 50 away
  // rarely fail by chance.
  EXPECT_GT(third, 150);  // about 200
  EXPECT_LT(third, 250);
}

TEST_F(ArrowSceneTest, ForceFieldEmitsFifteenToNineteenArrows) {
  quiet();
  untouchable();
  auto* field = launcher("ForceFieldGenerator");
  field->random = 1;
  field->startRoutine(field->ForceFieldAtack());
  const long before = RunRecord::current().arrowsSpawned;
  step(16.0f);
  EXPECT_GE(field->fieldArrows(), 15);
  EXPECT_LE(field->fieldArrows(), 19);
  EXPECT_EQ(RunRecord::current().arrowsSpawned - before, field->fieldArrows());
  EXPECT_FALSE(field->ForcrFieldobj->activeSelf());
}

TEST_F(ArrowSceneTest, BadTemplateTablesAreReportedAndNeverIndexed) {
  quiet();
  auto* volley = launcher("ArrowGeneratorEvent");
  volley->Arrows.clear();
  qv::Log::clear();
  EXPECT_FALSE(volley->validate("ArrowGeneratorEvent"));
  EXPECT_TRUE(
      qv::Log::contains("ArrowGenerator ArrowGeneratorEvent: Arrows template table needs 5 entries, has 0"));
  volley->ArrowMany(3, 2);  // nothing to fire, nothing indexed
  volley->isEventGene = false;
  volley->span = 0;
  const long before = RunRecord::current().arrowsSpawned;
  step(1.0f);
  EXPECT_EQ(RunRecord::current().arrowsSpawned, before);

  auto* top = launcher("ArrowGenerator");
  top->Arrows.resize(3);
  EXPECT_FALSE(top->validate("ArrowGenerator"));
  top->setEnabled(true);
  step(3.0f);  // kinds past the table are skipped
  top->ArrowMany(2, 4);
  EXPECT_TRUE(qv::Log::contains("ArrowMany: no template at index 4"));
}
