#include "game/run/game_over_manager.h"

#include <cmath>
#include <cstdio>

#include <cstdio>

#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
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
  qv::SaveStore& store = qv::DeviceStorage::saves();
  // Landscape only, rotating between the two landscape orientations.
  qv::Screen::allowOrientations(true, true, false, false);

  if (auto v = store.loadInt("playnum")) playnum = *v;
  if (auto v = store.loadFloat("BestScore")) BestScoreNum = *v;

  if (auto v = store.loadInt("playTime")) playTime = *v;
  if (playTime < WorldManager::PlayTime) playTime = WorldManager::PlayTime;
  WorldManager::PlayTime = 0;
  store.saveInt("playTime", playTime);

  if (auto v = store.loadInt("KamikaihiNum")) kamikaihiNum = *v;
  kamikaihiNum += WorldManager::KamikaihiNum;
  WorldManager::KamikaihiNum = 0;
  store.saveInt("KamikaihiNum", kamikaihiNum);

  showBest();
  if (!WorldManager::isGameOver) return;

  // Booked: a second creation of the title scene before the next run (an
  // account scene and back, say) must not count the same run again.
  WorldManager::isGameOver = false;
  playnum += 1;
  store.saveInt("playnum", playnum);
  if (auto* m = moneyManager.get()) m->AddMoney(WorldManager::score);
  if (BestScoreNum < static_cast<float>(WorldManager::score)) {
    BestScoreNum = static_cast<float>(WorldManager::score);
    store.saveFloat("BestScore", BestScoreNum);
    showBest();
  }
}

void GameOverManager::HomeButton() {
  if (auto* o = MainCamera.get()) o->setActive(true);
  if (auto* o = GameOverCamera.get()) o->setActive(false);
}
