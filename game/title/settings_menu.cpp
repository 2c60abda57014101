/*
 * Turns taps on the settings page into calls to the options setters and rewrites the labels from
 * the values then in force. Each change runs setter, refresh(), tap(), so labels and click sound
 * reflect the new value. The page keeps no copy of the settings.
 */
#include "game/title/settings_menu.h"

#include <cmath>
#include <string>

#include "engine/present/camera.h"
#include "game/title/button_manager.h"
#include "game/title/player_options.h"

namespace {
const char* onOff(bool on) { return on ? "オン" : "オフ"; }
// Rounds instead of truncating, so a float lying just under its tenth does not show one step too
// low: 0.8 gives "8".
std::string tenths(float level) { return std::to_string(static_cast<int>(std::lround(level * 10))); }
}  // namespace

void SettingsMenu::onEnable() { refresh(); }

void SettingsMenu::update() {
  // The label itself serves as the last known state, so the page is rewritten only when the
  // screen's mode no longer matches it.
  if (auto* t = fullscreenText.get(); t && t->text != onOff(qv::Screen::fullscreen())) refresh();
}

bool SettingsMenu::isOpen() const {
  auto* p = Page.get();
  return p && p->activeSelf();
}

void SettingsMenu::refresh() {
  const options::PlayerOptions& o = options::current();
  if (auto* t = musicText.get()) t->text = tenths(o.musicVolume);
  if (auto* t = soundText.get()) t->text = tenths(o.soundVolume);
  if (auto* t = shakeText.get()) t->text = onOff(o.shake);
  // F11 changes the screen without this page: show what is in force.
  if (auto* t = fullscreenText.get()) t->text = onOff(qv::Screen::fullscreen());
}

void SettingsMenu::tap() {
  if (auto* s = tapSound.get()) s->play();
}

void SettingsMenu::OpenSettings() {
  if (auto* p = Page.get()) p->setActive(true);
  refresh();
}

void SettingsMenu::CloseSettings() {
  if (auto* p = Page.get()) p->setActive(false);
}

void SettingsMenu::MusicUp() {
  // No limit check is needed here: at 1.0 the sum 1.1 is clamped back to 1.0 by the setter.
  options::setMusicVolume(options::current().musicVolume + options::kLevelStep);
  refresh();
  tap();
}
void SettingsMenu::MusicDown() {
  options::setMusicVolume(options::current().musicVolume - options::kLevelStep);
  refresh();
  tap();
}
void SettingsMenu::SoundUp() {
  options::setSoundVolume(options::current().soundVolume + options::kLevelStep);
  refresh();
  tap();
}
void SettingsMenu::SoundDown() {
  options::setSoundVolume(options::current().soundVolume - options::kLevelStep);
  refresh();
  tap();
}
void SettingsMenu::ToggleShake() {
  options::setShake(!options::current().shake);
  refresh();
  tap();
}
void SettingsMenu::ToggleFullscreen() {
  // Flips the screen's actual mode, not the stored option, which F11 may have left behind.
  options::setFullscreen(!qv::Screen::fullscreen());
  refresh();
  tap();
}

void SettingsMenu::OpenAnketo() { ButtonManager::openLink(ButtonManager::kSurvey); }
void SettingsMenu::OpenTwitter() { ButtonManager::openLink(ButtonManager::kSocial); }
void SettingsMenu::OpenYoutube() { ButtonManager::openLink(ButtonManager::kVideo); }
