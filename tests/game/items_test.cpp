// Items, hearts and bonus objects in the run scene.
#include <cmath>
#include <set>

#include "engine/physics/colliders_2d.h"
#include "engine/present/sprite_renderer.h"
#include "event_fixture.h"
#include "game/events/items/baloon.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/events/items/item_generator.h"
#include "game/events/items/speed.h"
#include "game/run/hp_manager.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/run_items.h"

namespace {
// Name and tag both come from the argument. The lambda keeps its own copy of the string, because
// it runs at spawn, when the referenced argument may be gone. The box is a trigger half a unit
// wide, so two of them can overlap at one spot without pushing each other.
qv::Template toucher(const std::string& tag) {
  return {tag, [tag](qv::GameObject& o) {
            o.setTag(tag);
            auto& box = o.addComponent<qv::BoxCollider2D>();
            box.setSize({0.5f, 0.5f});
            box.setTrigger(true);
          }};
}
}  // namespace

// Gives each test the scene's own generator, bonus source and heart counter, looked up after the
// base class has built the scene. Tests start half a second into the run, so any check against the
// generator's clocks has to allow for that time.
class ItemsTest : public EventSceneTest {
 protected:
  void SetUp() override {
    EventSceneTest::SetUp();
    items = engine.find("ItemGenerator")->getComponent<ItemGenerator>();
    bal = engine.find("baloon")->getComponent<baloon>();
    hp = engine.findWithTag("HPmanage")->getComponent<HPmanager>();
    eve->setEnabled(false);  // no events in the way
    step(0.5f);
  }
  /// The body centre of the character.
  glm::vec3 body() const { return pos() + glm::vec3(0, 0.65f, 0); }
  ItemGenerator* items = nullptr;
  baloon* bal = nullptr;
  HPmanager* hp = nullptr;
};

// A number belongs to the first kind whose running total of weights exceeds it. The totals here
// are 100, 530, 970 and 1000, so 529 still gives kind 1 and 530 gives kind 2. The cases take both
// sides of each boundary.
TEST(ItemDraw, WeightsSplitAt100And530And970) {
  const std::vector<int> fourKinds{100, 430, 440, 30};
  const std::pair<int, int> cases[] = {{0, 0},   {99, 0},  {100, 1}, {529, 1},
                                       {530, 2}, {969, 2}, {970, 3}, {999, 3}};
  for (auto [r, item] : cases) EXPECT_EQ(ItemGenerator::itemFor(r, fourKinds), item) << r;
}

TEST_F(ItemsTest, TheRunDrawsEveryKindTheScarecrowIncludedAtItsWeight) {
  const std::vector<std::string> tags{"speed", "Jump", "time", "ItemStar", "kakasi"};
  const std::vector<std::string> names{"SpeedItem", "JumpItem", "TimeItem", "StarItem", "KakasiItem"};
  ASSERT_EQ(items->Items.size(), tags.size());
  ASSERT_EQ(items->weights.size(), tags.size());
  int sum = 0;
  for (size_t i = 0; i < tags.size(); ++i) {
    EXPECT_EQ(items->Items[i].name, names[i]) << tags[i];
    sum += items->weights[i];
  }
  EXPECT_EQ(sum, 1000);
  std::vector<int> drawn(tags.size(), 0);
  constexpr int kDraws = 2000;
  for (int i = 0; i < kDraws; ++i) {
    // Pushing the item clock past its span forces a draw in the next frame. Zeroing the heart
    // clock holds hearts back, so the spawn count after the loop equals the number of item draws.
    items->delta = items->span + 1;
    items->delta2 = 0;
    frames(1);
    ++drawn[static_cast<size_t>(items->number)];
  }
  EXPECT_EQ(RunRecord::current().itemsSpawned, kDraws);
  for (size_t i = 0; i < tags.size(); ++i) {
    // Within four standard deviations of the weight.
    const double p = items->weights[i] / 1000.0;
    // Standard deviation of a binomial count. A weight of 100 gives p = 0.1, a mean of 200 and a
    // deviation of about 13.4, so counts from about 147 to 253 pass.
    const double sd = std::sqrt(kDraws * p * (1 - p));
    EXPECT_NEAR(drawn[i], kDraws * p, 4 * sd) << tags[i];
    // For a very small weight the band above reaches below zero: weight 5 gives a mean of 10 and a
    // band of 12.6. This check still demands that the kind turns up.
    EXPECT_GT(drawn[i], 0) << tags[i];
  }
}

TEST(BonusDraw, TiersOfTheScoreTable) {
  struct Case {
    int r, score, tier;
  };
  // Each tier is tested at its lowest and highest number, so a boundary shifted by one fails.
  const Case cases[] = {{0, 1, 0},    {449, 1, 0},  {450, 5, 1},  {749, 5, 1},  {750, 10, 2},  {899, 10, 2},
                        {900, 30, 3}, {989, 30, 3}, {990, 50, 4}, {997, 50, 4}, {998, 100, 5}, {999, 100, 5}};
  for (const Case& k : cases) {
    const auto d = bonus_draw::drawFor(k.r);
    EXPECT_EQ(d.score, k.score) << k.r;
    EXPECT_EQ(d.tier, k.tier) << k.r;
  }
  EXPECT_EQ(bonus_draw::tierOf(30), 3);
  // A score missing from the table has no tier, which is reported as -1.
  EXPECT_EQ(bonus_draw::tierOf(7), -1);
}

TEST_F(ItemsTest, ItemAndHeartSpansAreDrawnInTheirRanges) {
  std::set<int> itemSpans, heartSpans;
  for (int i = 0; i < 150; ++i) {
    // Both clocks are overdue, so every frame spawns one item and one heart and draws both spans
    // anew. That is why 150 rounds end with 300 spawns.
    items->delta = items->span + 1;
    items->delta2 = items->span2 + 1;
    frames(1);
    itemSpans.insert(static_cast<int>(items->span));
    heartSpans.insert(static_cast<int>(items->span2));
  }
  // The sets are ordered, so the first element is the smallest span drawn and the last is the
  // largest.
  EXPECT_GE(*itemSpans.begin(), 40);
  EXPECT_LE(*itemSpans.rbegin(), 73);
  EXPECT_GE(*heartSpans.begin(), 45);
  EXPECT_LE(*heartSpans.rbegin(), 68);
  EXPECT_GT(itemSpans.size(), 15u);  // really drawn, not fixed
  EXPECT_EQ(RunRecord::current().itemsSpawned, 300);
}

TEST_F(ItemsTest, TheFirstItemAndHeartComeAfterTheScenesSpans) {
  const float first = items->span, firstHeart = items->span2;
  const long before = RunRecord::current().itemsSpawned;
  // Stops 0.1 seconds short of the item's span: with a span of 10 the clock reads 0.5 + 9.4 = 9.9.
  // The next 0.2 seconds carry it to 10.1.
  step(first - 0.6f);  // half a second has passed in SetUp
  EXPECT_EQ(RunRecord::current().itemsSpawned, before);
  step(0.2f);
  EXPECT_EQ(RunRecord::current().itemsSpawned, before + 1);
  // Moves the clock to 0.1 seconds past the heart's span. This relies on that span being the
  // longer one and on no second item falling due before then.
  step(firstHeart - first);
  EXPECT_EQ(RunRecord::current().itemsSpawned, before + 2);
}

TEST_F(ItemsTest, CrossingsRunEdgeToEdgeAndJumpFeverNeverAimsAtTheTop) {
  std::set<float> jumpAims, speedStarts;
  for (int i = 0; i < 60; ++i) {
    qv::GameObject& j = engine.spawn(scenes::items::jumpItem());
    qv::GameObject& s = engine.spawn(scenes::items::speedItem());
    frames(1);
    // Read after one frame, once the crossing has picked its aim. The set compares floats exactly,
    // so its size is the number of distinct heights chosen.
    jumpAims.insert(j.getComponent<Speed>()->aim.y);
    speedStarts.insert(s.transform().position().y);
    EXPECT_FLOAT_EQ(j.getComponent<Speed>()->aim.x, -8);
    engine.destroy(&j);
    engine.destroy(&s);
  }
  EXPECT_EQ(jumpAims.count(4.0f), 0u);
  EXPECT_EQ(jumpAims.size(), 5u);
  EXPECT_GE(speedStarts.size(), 5u);
}

TEST_F(ItemsTest, TheTimeItemDriftsToItsAimAndGoes) {
  qv::GameObject& t = engine.spawn(scenes::items::timeItem());
  frames(1);
  auto* sp = t.getComponent<Speed>();
  EXPECT_FLOAT_EQ(sp->aim.x, static_cast<float>(sp->x));
  EXPECT_GE(sp->aim.y, -3);
  EXPECT_LE(sp->aim.y, 1);
  qv::Ref<qv::GameObject> ref(t);
  // The speed field acts as the length of the drift in seconds, so a tenth of a second beyond it
  // the item must be gone.
  step(sp->speed + 0.1f);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ItemsTest, AHeartAtThreeHeartsAddsNothingAndAtTwoAddsOneAlsoWhenABallTakesIt) {
  // Park a moving heart on the character: its tween is stopped by moving it every frame.
  auto take = [&](const std::string& by) {
    qv::GameObject& h = engine.spawn(scenes::items::movingHeart());
    frames(1);
    const glm::vec3 at = body() + glm::vec3(0, 0, 0);
    if (by == "Character") {
      h.transform().setPosition(at);
    } else {
      h.transform().setPosition({-5, 3, 0});
      engine.spawn(toucher(by), {-5, 3, 0});
    }
    qv::Ref<qv::GameObject> ref(h);
    // The heart may be destroyed during any of these frames. The reference is tested before each
    // move so that a dead object is not touched.
    for (int i = 0; i < 4 && ref.get(); ++i) {
      h.transform().setPosition(by == "Character" ? body() : glm::vec3(-5, 3, 0));
      frames(1);
    }
    return ref.get() == nullptr;
  };
  ASSERT_FLOAT_EQ(hp->HPnum, 3);
  EXPECT_TRUE(take("Character"));
  EXPECT_FLOAT_EQ(hp->HPnum, 3);
  hp->HPnum = 2;
  EXPECT_TRUE(take("Character"));
  EXPECT_FLOAT_EQ(hp->HPnum, 3);
  hp->HPnum = 2;
  EXPECT_TRUE(take("Ball"));
  EXPECT_FLOAT_EQ(hp->HPnum, 3);
  // All three hearts count as picked, including the one taken at full hearts.
  EXPECT_EQ(RunRecord::current().itemsPicked, 3);
}

TEST_F(ItemsTest, AHeartTouchedByTwoCollidersInOneStepIsTakenOnce) {
  // Starting at one heart leaves room below the limit of three. A double take would show as 3,
  // whereas from two hearts the limit would hide it.
  hp->HPnum = 1;
  const glm::vec3 spot{-5, 3, 0};  // away from the character
  qv::GameObject& h = engine.spawn(scenes::items::movingHeart());
  frames(1);
  h.transform().setPosition(spot);
  const int picked = RunRecord::current().itemsPicked;
  // Both touch it from the same physics step on.
  engine.spawn(toucher("Character"), spot);
  engine.spawn(toucher("Ball"), spot);
  qv::Ref<qv::GameObject> ref(h);
  for (int i = 0; i < 4 && ref.get(); ++i) {
    h.transform().setPosition(spot);
    frames(1);
  }
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FLOAT_EQ(hp->HPnum, 2);
  EXPECT_EQ(RunRecord::current().itemsPicked, picked + 1);
}

TEST_F(ItemsTest, AStandingHeartShakesAtASpotBlinksAndGoesAfterTenAndAHalfSeconds) {
  qv::GameObject& h = engine.spawn(scenes::items::standingHeart());
  frames(1);
  auto* sp = h.getComponent<Speed>();
  const glm::vec3 p = h.transform().position();
  bool onSpot = false;
  // The shaking moves the heart around its spot, so being within 0.2 units of any listed spot is
  // enough.
  for (glm::vec2 s : sp->hartPos) onSpot |= glm::length(glm::vec2(p) - s) < 0.2f;
  EXPECT_TRUE(onSpot);
  qv::Ref<qv::GameObject> ref(h);
  auto* look = h.getComponent<qv::SpriteRenderer>();
  step(8.1f);
  int hidden = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    hidden += look->enabled() ? 0 : 1;
  }
  EXPECT_GT(hidden, 10);  // blinking
  // With 8.1 seconds and 60 frames gone, this leaves about 0.1 seconds of the 10.5. The last step
  // then crosses the end.
  step(10.5f - 8.1f - 1.0f - 0.1f);
  EXPECT_NE(ref.get(), nullptr);
  step(0.2f);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ItemsTest, ASpinningItemTurnsHalfADegreeEachPhysicsStep) {
  qv::GameObject& s = engine.spawn(scenes::items::starItem());
  frames(1);
  const float r0 = s.transform().localRotation();
  step(1.0f);  // 50 physics steps
  // 50 steps of half a degree make 25 degrees. The tolerance of one degree allows for two steps
  // more or less.
  EXPECT_NEAR(s.transform().localRotation() - r0, 25.0f, 1.0f);
}

TEST_F(ItemsTest, BonusDrawsGiveEveryCopyItsScoreAndTierAndTheDebugScore) {
  std::set<int> scores;
  for (int i = 0; i < 200; ++i) {
    bal->time = bal->timeSpan + 1;
    frames(1);
    scores.insert(bal->thisScore);
    EXPECT_EQ(bonus_draw::tierOf(bal->thisScore), static_cast<int>(bal->scoreItem));
    EXPECT_GE(bal->timeSpan, bal->spanMin);
    EXPECT_LE(bal->timeSpan, bal->spanMax);
  }
  // The two top tiers cover just 10 numbers in 1000, so 200 draws may miss them. Four of the six
  // scores are enough.
  EXPECT_GE(scores.size(), 4u);
  bal->isDebug = true;
  bal->debugScore = 30;
  bal->time = bal->timeSpan + 1;
  frames(1);
  EXPECT_EQ(bal->thisScore, 30);
  EXPECT_EQ(bal->scoreItem, baloon::ScoreItem::up30);
  bal->debugScore = 7;  // outside the table: the drawn tier stays
  bal->time = bal->timeSpan + 1;
  frames(1);
  EXPECT_EQ(bal->thisScore, 7);
  // No table score is 7, so a copy carrying it can come only from the last forced draw.
  int paid = 0;
  for (auto* o : engine.findAllWithTag("score"))
    if (auto* b = o->getComponent<BonusItem>()) paid += b->thisScore == 7 ? 1 : 0;
  EXPECT_EQ(paid, 1);
}

TEST_F(ItemsTest, APresentFallsNoFasterThanItsLimitAndGoesBelowTheStage) {
  qv::GameObject& p = engine.spawn(scenes::items::present(), {-6, 6, 0});
  frames(1);
  auto* b = p.getComponent<BonusItem>();
  qv::Ref<qv::GameObject> ref(p);
  step(2);
  EXPECT_NEAR(b->rigid2D->velocity().y, -1.5f, 0.05f);
  // At 1.5 units a second, ten more seconds cover about 15 units, well past the bottom of the
  // stage from a start at height 6.
  step(10);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ItemsTest, ATouchedPresentPaysThroughTheCharacterHangsAndPopsItsCoinsOneByOne) {
  WorldManager::score = 0;
  qv::GameObject& p = engine.spawn(scenes::items::present(), body() + glm::vec3(0, 1.5f, 0));
  auto* b = p.getComponent<BonusItem>();
  // Fixes the outcome before the first frame: 100 points at index 5, with three coins and a wait
  // of 0.2 seconds set at that same index.
  b->thisScore = 100;
  b->scoreNum = 5;
  b->CoinCount[5] = 3;
  b->waitTime[5] = 0.2f;
  qv::Ref<qv::GameObject> ref(p);
  while (!b->once) {
    frames(1);
    // Ends the test with a failure if the touch does not come, instead of looping forever.
    ASSERT_LT(now(), 10);
  }
  const glm::vec3 touchedAt = p.transform().position();
  const int paidScore = WorldManager::score;
  // The total may include points from other sources, so it is checked as a minimum, while the
  // bonus record must match exactly.
  EXPECT_GE(paidScore, 100);
  EXPECT_EQ(RunRecord::current().bonusPaid, 100);
  EXPECT_FALSE(b->collider2d->enabled());
  EXPECT_FALSE(b->a->activeSelf());
  EXPECT_TRUE(b->b->activeSelf());
  EXPECT_EQ(b->look->sprite, "present_open");
  // A second touch while it opens pays nothing.
  step(0.3f);
  // Leaves room for other points gained meanwhile, but not for a second payment of 100.
  EXPECT_LT(WorldManager::score, paidScore + 100);
  int coinsSeen = 0, mostAtOnce = 0;
  // Starts far above any coin, so the first one seen already counts as lower than the last.
  float lastY = 1e9f;
  while (b->score->sprite.empty()) {
    frames(1);
    int coins = 0;
    float y = 0;
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() != "Coin" || o.isDestroying()) return;
      ++coins;
      y = o.transform().position().y;
    });
    mostAtOnce = std::max(mostAtOnce, coins);
    // Each coin rises from the present: a coin lower than the last one is a new one.
    if (coins > 0 && y < lastY - 0.05f) ++coinsSeen;
    if (coins > 0) lastY = y;
    EXPECT_LT(glm::length(p.transform().position() - touchedAt), 0.05f);  // it hangs in place
    ASSERT_LT(now(), 20);
  }
  EXPECT_EQ(b->score->sprite, "bonus_100");
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_EQ(coinsSeen, 3);
  // The present outlives its score picture by 0.6 seconds but not by 0.8.
  step(0.6f);
  EXPECT_NE(ref.get(), nullptr);
  step(0.2f);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ItemsTest, ABalloonFliesItsCurveAndGoesAtTheEnd) {
  qv::GameObject& bl = engine.spawn(scenes::items::balloon());
  frames(1);
  auto* b = bl.getComponent<BonusItem>();
  qv::Ref<qv::GameObject> ref(bl);
  EXPECT_TRUE(b->sequence.isActive());
  // Each flight has its own length, so it is read while the balloon still exists and then used for
  // the wait.
  const float d = b->sequence.duration();
  EXPECT_GE(d, 7);
  EXPECT_LE(d, 9);
  step(d + 0.1f);
  EXPECT_EQ(ref.get(), nullptr);
}
