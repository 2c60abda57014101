#pragma once
// The player's settings: music and sound levels, screen shake, fullscreen, and
// where the window stood. Kept in the device save store, put in force at once
// when changed and at every start.
#include <climits>

#include "game/title/title_names.h"

namespace options {

// Its save-store keys are in title/title_names.h (key::MusicVolume, ...).

/// A level moves in tenths, so the settings page shows 0 to 10.
inline constexpr float kLevelStep = 0.1f;

struct PlayerOptions {
  float musicVolume = 0.8f;
  float soundVolume = 0.8f;
  bool shake = true;
  bool fullscreen = false;
  int windowX = INT_MIN, windowY = INT_MIN;  // INT_MIN: centred
  int windowW = 1280, windowH = 720;

  /// The saved values over the defaults; values out of range fall back to them.
  static PlayerOptions load();
  /// Puts levels, shake and fullscreen in force (audio mix, effect bus, screen).
  void apply() const;
  /// Saves every value (each save commits on its own).
  void save() const;
};

/// The options in force for this process (loaded and applied on first use).
PlayerOptions& current();
/// Loads the saved options and puts them in force (process start).
void loadAndApply();

/// Each setter changes, applies and saves at once.
void setMusicVolume(float level);
void setSoundVolume(float level);
void setShake(bool on);
void setFullscreen(bool on);
/// The window's last windowed placement, saved for the next start.
void setWindowPlacement(int x, int y, int w, int h);

}  // namespace options
