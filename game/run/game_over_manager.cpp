#include "game/run/game_over_manager.h"

#include <cstdio>

#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "game/run/run_booking.h"
#include "game/run/world_manager.h"
#include "game/title/money_manager.h"

std::string GameOverManager::scoreText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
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
  WorldManager::PlayTime = 0;
  WorldManager::KamikaihiNum = 0;
  WorldManager::isGameOver = false;

  const BookedRecords r = bookRun(qv::DeviceStorage::saves(), run);
  playnum = r.playnum;
  BestScoreNum = r.bestScore;
  playTime = r.playTime;
  kamikaihiNum = r.kamikaihiNum;
  if (auto* t = BestScore.get()) t->text = scoreText(BestScoreNum);
  // The points were saved with the rest of the run; the money label shows them.
  if (run.gameOver) {
    if (auto* m = moneyManager.get()) m->ShowBookedMoney(r.totalMoney);
  }
}

void GameOverManager::HomeButton() {
  if (auto* o = MainCamera.get()) o->setActive(true);
  if (auto* o = GameOverCamera.get()) o->setActive(false);
}
