/*
 * Raises the shared black-storm flags for a set time and selects a launcher level. start() sets
 * everything up and allBlack() flips the flags back after stormTime.
 */
#include "game/events/storm/arrow_all_black.h"

#include "game/arrows/level_manager.h"
#include "game/run/player_information.h"
#include "game/run/world_manager.h"

namespace {
constexpr int kLittleDifficult = static_cast<int>(LevelManager::LevelType::LittleDifficult);
}

void ArrowAllBlack::start() {
  if (PlayerInformation* info = lookUp().info) levelManager = info->levelManager;
  // The flag is shared and allBlack() leaves it true, so it must be cleared before another storm.
  WorldManager::isEnd = false;
  WorldManager::isAllBlack = true;
  if (LevelManager* lm = levelManager.get()) lm->LevelSelect(kLittleDifficult);
  if (auto* s = audioSource.get()) s->play();
  startRoutine(allBlack());
}

qv::Routine ArrowAllBlack::allBlack() {
  co_await qv::wait(stormTime);
  if (auto* s = audioSource.get()) s->play();
  WorldManager::isEnd = true;
  WorldManager::isAllBlack = false;
  co_await qv::wait(afterTime);
  EndEvent();
}
