#include "game/run/game_over_manager.h"

#include <cstdio>

#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/title/money_manager.h"

std::string GameOverManager::scoreText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

void GameOverManager::awake() { book(); }

void GameOverManager::book() {
  qv::SaveStore& store = qv::DeviceStorage::saves();
  // Landscape only, rotating between the two landscape orientations.
  qv::Screen::allowOrientations(true, true, false, false);

  if (auto v = store.loadInt(key::playnum)) playnum = *v;
  if (auto v = store.loadFloat(key::BestScore)) BestScoreNum = *v;

  if (auto v = store.loadInt(key::playTime)) playTime = *v;
  if (playTime < WorldManager::PlayTime) playTime = WorldManager::PlayTime;
  WorldManager::PlayTime = 0;
  store.saveInt(key::playTime, playTime);

  if (auto v = store.loadInt(key::KamikaihiNum)) kamikaihiNum = *v;
  kamikaihiNum += WorldManager::KamikaihiNum;
  WorldManager::KamikaihiNum = 0;
  store.saveInt(key::KamikaihiNum, kamikaihiNum);

  if (auto* t = BestScore.get()) t->text = scoreText(BestScoreNum);
  if (!WorldManager::isGameOver) return;

  // Booked: a second creation of the title scene before the next run (an
  // account scene and back, say) must not count the same run again.
  WorldManager::isGameOver = false;
  playnum += 1;
  store.saveInt(key::playnum, playnum);
  if (auto* m = moneyManager.get()) m->AddMoney(WorldManager::score);
  if (BestScoreNum < static_cast<float>(WorldManager::score)) {
    BestScoreNum = static_cast<float>(WorldManager::score);
    store.saveFloat(key::BestScore, BestScoreNum);
    if (auto* t = BestScore.get()) t->text = scoreText(BestScoreNum);
  }
}

void GameOverManager::HomeButton() {
  if (auto* o = MainCamera.get()) o->setActive(true);
  if (auto* o = GameOverCamera.get()) o->setActive(false);
}
