#include "game/run/pause_manager.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/run/hp_manager.h"
#include "game/run/run_hooks.h"
#include "game/run/world_manager.h"

namespace {
constexpr float kCrumb = 1e-3f;
void show(const qv::Ref<qv::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
}  // namespace

bool PauseManager::canPause() const {
  // The game over has its own frozen sequence and results panel.
  const HPmanager* hp = hpManager.get();
  return !WorldManager::isGameOver && !(hp && hp->gameOverStarted());
}

void PauseManager::setControls(bool on) {
  for (auto& c : controls) {
    if (auto* b = c.get()) b->interactable = on;
  }
}

void PauseManager::Pause() {
  if (!canPause()) return;
  // The frame that asked runs to its end; the next one stands still.
  qv::engine().setPaused(true);
  paused_ = true;
  counting_ = 0;
  setControls(false);
  show(CountIn, false);
  show(PausePanel, true);
  qv::Log::write("pause");
}

void PauseManager::Resume() {
  if (!paused_ || counting_ > 0 || leaving_) return;
  if (auto* s = settings.get(); s && RunHooks::showSettings) RunHooks::showSettings(*s, false);
  show(PausePanel, false);
  counting_ = countInSeconds;
  if (counting_ <= 0) {
    counting_ = 0;
    paused_ = false;
    setControls(true);
    qv::engine().setPaused(false);
    return;
  }
  if (auto* t = countText.get()) t->text.clear();  // "3" ticks however the last count-in ended
  show(CountIn, true);
  showCount();
}

void PauseManager::PauseButton() {
  if (leaving_) return;
  if (!paused_)
    Pause();
  else if (counting_ > 0)
    Pause();  // back to the panel
  else
    Resume();
}

void PauseManager::OpenSettings() {
  if (auto* s = settings.get(); s && RunHooks::showSettings) RunHooks::showSettings(*s, true);
}

void PauseManager::ToTitle() {
  if (!paused_ || leaving_) return;
  // Leaving mid-run books it like a game over: score into the points, best
  // score, play count, run time and near misses, on the title's creation.
  // The run stays frozen for one more frame and leaves from there, so the
  // ended run is seen (and counted) before the title books it.
  WorldManager::isGameOver = true;
  RunHooks::keepRun(WorldManager::score);
  counting_ = 0;
  leaving_ = true;
}

void PauseManager::showCount() {
  auto* t = countText.get();
  if (!t) return;
  const std::string n = std::to_string(static_cast<int>(std::ceil(counting_ - kCrumb)));
  if (t->text == n) return;
  t->text = n;
  // A run played back passes its pause unseen (its frames run at once): no ticks.
  if (auto* s = countSound.get(); s && !RunHooks::isWatching()) s->play();
}

void PauseManager::update() {
  if (leaving_) {
    leaving_ = false;
    paused_ = false;
    qv::engine().setPaused(false);
    if (auto* hp = hpManager.get()) hp->ToTitleB();
    return;
  }
  if (counting_ <= 0) {
    // The results panel has no use for a pause button.
    if (auto* b = PauseB.get(); b && !paused_ && !canPause()) b->setActive(false);
    return;
  }
  counting_ -= qv::Time::wallDeltaTime();
  // A rounding crumb is not another frame of waiting: 3 s at 60 frames a second
  // is 180 frames, every time.
  if (counting_ > kCrumb) {
    showCount();
    return;
  }
  counting_ = 0;
  paused_ = false;
  show(CountIn, false);
  setControls(true);
  qv::engine().setPaused(false);
}

void PauseManager::onApplicationFocus(bool focused) {
  // A player who looks away comes back to a paused game, not a lost run. A run
  // played back pauses only where its recording did.
  if (RunHooks::isWatching()) return;
  if (!focused && (!paused_ || counting_ > 0)) Pause();
}
