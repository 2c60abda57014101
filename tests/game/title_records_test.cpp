/*
 * Checks how a finished run, left in WorldManager's static fields, is booked into the device store
 * while the title scene opens, and how the figures then appear on the labels. Saved values and
 * those statics must therefore be set before openTitle(), with isGameOver marking that there is a
 * run to book. Labels are looked up after each opening. One test needs no scene and covers only
 * the text form of scores.
 */
#include "engine/present/camera.h"
#include "engine/ui/ui_text.h"
#include "game/run/run_names.h"
#include "game/title/game_over_manager.h"
#include "game/title/money_manager.h"
#include "game/title/title_names.h"
#include "title_fixture.h"

TEST_F(TitleSceneTest, FirstStartWritesOnlyTheRunTotalsAndRestoresTheTimeScale) {
  qv::Time::setTimeScale(0);  // as a game over leaves it
  openTitle();
  EXPECT_FLOAT_EQ(qv::Time::timeScale(), 1.0f);
  EXPECT_EQ(store().loadInt(key::playTime), 0);
  EXPECT_EQ(store().loadInt(key::KamikaihiNum), 0);
  // No run was booked, so these three keys must stay absent rather than be saved as 0; the labels
  // below show 0 all the same.
  EXPECT_FALSE(store().hasKey("playnum"));
  EXPECT_FALSE(store().hasKey("BestScore"));
  EXPECT_FALSE(store().hasKey("TotalMoney"));
  EXPECT_EQ(find<qv::UIText>("BestScoreText")->text, "0");
  EXPECT_EQ(find<qv::UIText>("PointsText")->text, "0");
  EXPECT_FALSE(qv::Screen::portraitAllowed());
  EXPECT_TRUE(qv::Screen::landscapeAllowed());
}

TEST_F(TitleSceneTest, BookingKeepsTheLongestRunAndTheBestScoreAndCountsEachRunOnce) {
  struct Run {
    int seconds, score, nearMisses;
    // The expected store after booking: longest and best are maxima, while plays and money add up
    // over the runs (50 + 50 + 80 = 180).
    int longest, best, plays, money;
  };
  const Run runs[] = {
      {60, 50, 3, 60, 50, 1, 50},
      {45, 50, 2, 60, 50, 2, 100},  // shorter, equal score: records stay
      {75, 80, 0, 75, 80, 3, 180},  // longer and better: both replaced
  };
  int nearTotal = 0;
  for (const Run& r : runs) {
    WorldManager::PlayTime = r.seconds;
    WorldManager::score = r.score;
    WorldManager::KamikaihiNum = r.nearMisses;
    // Set again for every run. The openTitle() after the loop leaves it alone and must find
    // nothing to book.
    WorldManager::isGameOver = true;
    nearTotal += r.nearMisses;
    openTitle();
    EXPECT_EQ(store().loadInt(key::playTime), r.longest);
    EXPECT_EQ(store().loadFloat(key::BestScore), static_cast<float>(r.best));
    EXPECT_EQ(store().loadInt(key::playnum), r.plays);
    EXPECT_EQ(store().loadInt(key::TotalMoney), r.money);
    EXPECT_EQ(store().loadInt(key::KamikaihiNum), nearTotal);
    // The statics go back to 0 with the booking, so the same seconds and near misses cannot be
    // added again.
    EXPECT_EQ(WorldManager::PlayTime, 0);
    EXPECT_EQ(WorldManager::KamikaihiNum, 0);
    EXPECT_EQ(find<qv::UIText>("BestScoreText")->text, std::to_string(r.best));
  }
  openTitle();  // back to the title once more without a run: nothing is booked twice
  EXPECT_EQ(store().loadInt(key::playnum), 3);
  EXPECT_EQ(store().loadInt(key::TotalMoney), 180);
}

TEST_F(TitleSceneTest, MoneyStopsAtTheCapOnAddition) {
  store().saveInt(key::TotalMoney, 999990);
  WorldManager::score = 30;
  WorldManager::isGameOver = true;
  openTitle();
  // 999990 + 30 would be 1000020, which is cut to the cap.
  EXPECT_EQ(store().loadInt(key::TotalMoney), 999999);
  EXPECT_EQ(find<qv::UIText>("PointsText")->text, "999999");
  auto* money = engine.find(object::MoneyManager)->getComponent<MoneyManager>();
  money->AddMoney(2147483647);  // no overflow past the cap either
  EXPECT_FLOAT_EQ(money->GetTotalMoney(), 999999.0f);
}

TEST(GameOverManagerText, WholeScoresShowWithoutDecimals) {
  EXPECT_EQ(GameOverManager::scoreText(0), "0");
  EXPECT_EQ(GameOverManager::scoreText(1234), "1234");
  EXPECT_EQ(GameOverManager::scoreText(12.5f), "12.5");
  // Large whole numbers never turn into exponent notation.
  const struct {
    // Each value is exactly representable as a float, so every digit must match. 2147483648 is one
    // above the largest 32-bit int, so a conversion through int could not produce it.
    float v;
    const char* text;
  } large[] = {{999999, "999999"},     {10000000, "10000000"},   {12345678, "12345678"},
               {16777216, "16777216"}, {123456792, "123456792"}, {2147483648.0f, "2147483648"}};
  for (const auto& c : large) EXPECT_EQ(GameOverManager::scoreText(c.v), c.text) << c.text;
}

TEST_F(TitleSceneTest, ABestScoreOfTenMillionShowsWholeAndLongerOnesShrinkToFitThePlate) {
  store().saveFloat(key::BestScore, 12345678.0f);
  openTitle();
  auto* best = find<qv::UIText>("BestScoreText");
  EXPECT_EQ(best->text, "12345678");
  const float full = best->fontSize;
  store().saveFloat(key::BestScore, 1234567936.0f);
  openTitle();
  best = find<qv::UIText>("BestScoreText");
  EXPECT_EQ(best->text, "1234567936");
  // Ten digits at 0.8 of the size take about the width of eight at full size.
  EXPECT_FLOAT_EQ(best->fontSize, full * 0.8f);
}
