#pragma once
// The run's pause: the pause button (also P, Escape and a controller's Start)
// and losing the window's focus stop the whole run; the panel offers resume,
// settings and the way back to the title. Resuming counts in before play goes on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

class HPmanager;
class SettingsMenu;

class PauseManager : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> PausePanel;  // the dimmed screen with the three choices
  qv::Ref<qv::GameObject> PauseB;      // the pause button, gone once the run is over
  qv::Ref<qv::GameObject> CountIn;     // the count-in's big number
  qv::Ref<qv::UIText> countText;
  qv::Ref<qv::AudioSource> countSound;  // a tick on every number of the count-in
  qv::Ref<SettingsMenu> settings;
  qv::Ref<HPmanager> hpManager;                 // its game over ends pausing; its to-title path is reused
  std::vector<qv::Ref<qv::UIButton>> controls;  // the four run buttons: no new presses while paused
  float countInSeconds = 3;                     // "3", "2", "1"

  PauseManager() { updatesWhilePaused = true; }  // the count-in runs while the run stands still

  /// The pause button, P, Escape and Start: pause, resume, or back to the panel from a count-in.
  void PauseButton();
  void Pause();
  /// Closes the panel and starts the count-in; play goes on when it ends.
  void Resume();
  void OpenSettings();
  /// Ends the run and books it on the title as a game over would.
  void ToTitle();

  void update() override;
  void onApplicationFocus(bool focused) override;

  bool isPaused() const { return paused_; }
  bool isCounting() const { return counting_ > 0; }

 private:
  bool canPause() const;
  void showCount();
  void setControls(bool on);
  bool paused_ = false;
  bool leaving_ = false;  // to-title chosen: leave on the next (still frozen) frame
  float counting_ = 0;
};
