#include "game/title/game_over_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "game/run/run_booking.h"
#include "game/run/run_mode.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/title/money_manager.h"

std::string GameOverManager::scoreText(float v) {
  // A whole number prints whole however large (never "1.234568e+07"); a
  // fraction, which no score is, keeps its general form.
  if (!std::isfinite(v)) return "0";
  char buf[48];
  const double d = v;
  std::snprintf(buf, sizeof buf, d == std::floor(d) ? "%.0f" : "%.7g", d);
  return buf;
}

void GameOverManager::showBest() {
  qv::UIText* t = BestScore.get();
  if (!t) return;
  if (bestFont_ <= 0) bestFont_ = t->fontSize;
  t->text = scoreText(BestScoreNum);
  // The plate holds eight digits at full size; longer numbers shrink to fit.
  const size_t len = t->text.size();
  t->fontSize = len > 8 ? bestFont_ * 8.0f / static_cast<float>(len) : bestFont_;
}

void GameOverManager::awake() { book(); }

void GameOverManager::book() {
  // Landscape only, rotating between the two landscape orientations.
  qv::Screen::allowOrientations(true, true, false, false);

  RunValues run;
  run.playTime = WorldManager::PlayTime;
  run.kamikaihiNum = WorldManager::KamikaihiNum;
  run.score = WorldManager::score;
  // Booked: a second creation of the title scene before the next run (an
  // account scene and back, say) must not count the same run again.
  run.gameOver = WorldManager::isGameOver;
  run.side = RunMode::isSide;
  RunMode::isSide = false;
  WorldManager::PlayTime = 0;
  WorldManager::KamikaihiNum = 0;
  WorldManager::isGameOver = false;

  const BookedRecords r = bookRun(qv::DeviceStorage::saves(), run);
  playnum = r.playnum;
  BestScoreNum = r.bestScore;
  playTime = r.playTime;
  kamikaihiNum = r.kamikaihiNum;
  SideBestScoreNum = r.sideBestScore;
  showBest();
  if (auto* t = SideBestScore.get()) t->text = "ベスト " + scoreText(SideBestScoreNum);
  // The points were saved with the rest of the run; the money label shows them.
  if (run.gameOver) {
    if (auto* m = moneyManager.get()) m->ShowBookedMoney(r.totalMoney);
  }
}

void GameOverManager::HomeButton() {
  if (auto* o = MainCamera.get()) o->setActive(true);
  if (auto* o = GameOverCamera.get()) o->setActive(false);
}
