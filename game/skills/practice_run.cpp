/*
 * Zeroes the run's static results on destruction, because statics outlive a scene.
 */
#include "game/skills/practice_run.h"

#include "game/run/world_manager.h"

void PracticeRun::onDestroy() {
  WorldManager::isGameOver = false;
  WorldManager::score = 0;
  WorldManager::PlayTime = 0;
  WorldManager::KamikaihiNum = 0;
}
