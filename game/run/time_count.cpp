#include "game/run/time_count.h"

#include <string>

#include "engine/core/time.h"
#include "game/run/run_hooks.h"
#include "game/run/world_manager.h"

void TimeCount::awake() {
  // Reset in the creation callbacks, before any tick of the new run.
  WorldManager::score = 0;
  // A run played back is no run of the player's: the advertising count stays.
  if (IntarAdManager* ads = intarAdManager.get(); ads && RunHooks::countRun && !RunHooks::isWatching())
    RunHooks::countRun(*ads);
}

void TimeCount::update() {
  time += qv::Time::deltaTime();
  // The label shows the value before this frame's tick, so it lags a frame.
  if (qv::UIText* label = timerText.get()) label->text = std::to_string(WorldManager::score);
  if (time > static_cast<float>(count)) {
    WorldManager::PlayTime += 1;
    WorldManager::score += 1;
    time = 0;  // the excess is dropped
  }
}
