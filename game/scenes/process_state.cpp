#include "game/scenes/process_state.h"

#include "engine/core/main_thread.h"
#include "engine/platform/advertising.h"
#include "game/events/event.h"
#include "game/replay/run_tape.h"
#include "game/run/run_mode.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/install_run_hooks.h"
#include "game/title/button_manager.h"
#include "game/title/shop_manager.h"

namespace scenes {

void resetProcessState() {
  WorldManager::resetForProcessStart();
  RunMode::isSide = false;
  RunMode::retry = RunMode::Next::None;
  Event::ArrowSD = false;
  Event::isKakasi = false;
  ButtonManager::skill1Num = ButtonManager::kNoSkill;
  ButtonManager::skill2Num = ButtonManager::kNoSkill;
  ButtonManager::SKill1Color = ButtonManager::kNoSkill;
  ButtonManager::SKill2Color = ButtonManager::kNoSkill;
  ShopManager::BackGroundNum = 0;
  RunRecord::forget();
  qv::MainThread::clear();
  qv::MobileAds::resetSession();
  replay::RunTape::reset();
  installRunHooks();
}

void resetRunState() {
  installRunHooks();  // the run's behaviours reach the tape, the advertising and the settings through them
  // The director clears the event flags at its own start as well; the run scene
  // clears them first so no run starts slowed or decoyed by the last one.
  Event::ArrowSD = false;
  Event::isKakasi = false;
  RunMode::isSide = false;               // the side scene sets it again once built
  RunMode::retry = RunMode::Next::None;  // asked for by a run that had no title to book it
}

}  // namespace scenes
