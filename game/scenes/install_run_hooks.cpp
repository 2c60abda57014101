/*
 * Binds each run hook to a captureless lambda that forwards to the replay tape's static functions
 * or to the object the caller passes in.
 */
#include "game/scenes/install_run_hooks.h"

#include "game/online/intar_ad_manager.h"
#include "game/replay/run_tape.h"
#include "game/run/run_hooks.h"
#include "game/title/settings_menu.h"

namespace scenes {

void installRunHooks() {
  RunHooks::watching = [] { return replay::RunTape::watching(); };
  RunHooks::runOver = [](int score) { replay::RunTape::runOver(score); };
  RunHooks::stopWatching = [](const std::string& titleScene) { replay::RunTape::stopWatching(titleScene); };
  // The manager comes in as an argument, so the hook keeps no reference that could outlive it.
  RunHooks::countRun = [](IntarAdManager& ads) { ads.SaveAdPlayNum(); };
  RunHooks::adPlayNum = [](IntarAdManager& ads) { return ads.GetAdPlayNum(); };
  RunHooks::showInterstitial = [](IntarAdManager& ads) { return ads.ShowInterstitialAd(); };
  // One hook serves both directions: true opens the panel, false closes it.
  RunHooks::showSettings = [](SettingsMenu& menu, bool open) {
    if (open)
      menu.OpenSettings();
    else
      menu.CloseSettings();
  };
}

}  // namespace scenes
