#pragma once
// What the run's behaviours ask of the subsystems above run/: the replay tape,
// the interstitial count and the settings panel. Those fill the hooks in, and
// the scenes assemble them (scenes::installRunHooks, when the process state is
// reset and when a run scene is built); a hook left empty answers as a run
// without that subsystem would: nothing is watched, kept, counted or shown.
#include <string>

class IntarAdManager;
class SettingsMenu;

struct RunHooks {
  /// The replay tape: a kept run is being played back.
  static inline bool (*watching)() = nullptr;
  /// The replay tape: the run's game-over sequence completed with this score.
  static inline void (*runOver)(int score) = nullptr;
  /// The replay tape: leaves the playback for the title.
  static inline void (*stopWatching)(const std::string& titleScene) = nullptr;

  /// The interstitial manager: counts a run started.
  static inline void (*countRun)(IntarAdManager& ads) = nullptr;
  /// The interstitial manager: runs played since the last interstitial.
  static inline int (*adPlayNum)(IntarAdManager& ads) = nullptr;
  /// The interstitial manager: shows the interstitial; false when none is loaded.
  static inline bool (*showInterstitial)(IntarAdManager& ads) = nullptr;

  /// The settings panel over the pause: opens or closes it.
  static inline void (*showSettings)(SettingsMenu& menu, bool open) = nullptr;

  static bool isWatching() { return watching && watching(); }
  static void keepRun(int score) {
    if (runOver) runOver(score);
  }
};
