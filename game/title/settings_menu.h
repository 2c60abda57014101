#pragma once
// The settings page (the title's せってい, and the pause panel's): music and
// sound levels, screen shake, fullscreen, and the three web links. Every change
// is in force at once and saved (see player_options.h).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/ui/ui_text.h"

class SettingsMenu : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> Page;                   // the page itself
  qv::Ref<qv::UIText> musicText, soundText;       // the levels, 0 to 10
  qv::Ref<qv::UIText> shakeText, fullscreenText;  // "オン" / "オフ"
  qv::Ref<qv::AudioSource> tapSound;              // plays at the new sound level

  SettingsMenu() { updatesWhilePaused = true; }  // the page opens over a paused run

  void OpenSettings();
  void CloseSettings();
  void MusicUp();
  void MusicDown();
  void SoundUp();
  void SoundDown();
  void ToggleShake();
  void ToggleFullscreen();
  void OpenAnketo();
  void OpenTwitter();
  void OpenYoutube();

  void onEnable() override;
  /// Follows F11 while the page is open.
  void update() override;
  bool isOpen() const;

 private:
  void refresh();
  void tap();
};
