/*
 * Keeps one process-wide set of options, filled from the device save store on first use through
 * current() or at once by loadAndApply(). The four single-option setters follow one path: change
 * the shared copy, apply() it to mixer, effects and screen, then write just their own key. The
 * window placement is stored without being applied here.
 */
#include "game/title/player_options.h"

#include <cmath>

#include "engine/present/audio_mix.h"
#include "engine/present/camera.h"
#include "engine/present/feedback_set.h"
#include "engine/store/device_storage.h"

namespace options {
namespace {

// Levels are kept on the tenths the page offers, so a save reads back exactly.
float level(float v) {
  if (!std::isfinite(v)) return 0;
  // Clamping lets callers step past either end: 1.0 + 0.1 comes back as 1.0. Rounding stops
  // repeated steps from drifting, so 0.34 becomes 0.3.
  return std::round(std::fmin(1.0f, std::fmax(0.0f, v)) * 10.0f) / 10.0f;
}

PlayerOptions& state() {
  static PlayerOptions o;
  return o;
}
bool g_loaded = false;

}  // namespace

PlayerOptions PlayerOptions::load() {
  PlayerOptions o;
  auto& s = qv::DeviceStorage::saves();
  // A non-finite saved value is skipped here because level() would turn it into 0, a silent game,
  // instead of leaving the default 0.8.
  if (auto v = s.loadFloat(key::MusicVolume); v && std::isfinite(*v)) o.musicVolume = level(*v);
  if (auto v = s.loadFloat(key::SoundVolume); v && std::isfinite(*v)) o.soundVolume = level(*v);
  if (auto v = s.loadInt(key::ScreenShake)) o.shake = *v != 0;
  if (auto v = s.loadInt(key::Fullscreen)) o.fullscreen = *v != 0;
  auto w = s.loadInt(key::WindowW), h = s.loadInt(key::WindowH);
  // A size below the window's minimum or beyond any screen is not used.
  if (w && h && *w >= 480 && *h >= 270 && *w <= 16384 && *h <= 16384) {
    o.windowW = *w;
    o.windowH = *h;
  }
  // Both coordinates must be present; half a position leaves the window centred.
  if (auto x = s.loadInt(key::WindowX), y = s.loadInt(key::WindowY); x && y) {
    o.windowX = *x;
    o.windowY = *y;
  }
  return o;
}

void PlayerOptions::apply() const {
  qv::AudioMix::setMusic(musicVolume);
  qv::AudioMix::setSound(soundVolume);
  qv::EffectBus::setShakeEnabled(shake);
  qv::Screen::setFullscreen(fullscreen);
}

void PlayerOptions::save() const {
  auto& s = qv::DeviceStorage::saves();
  s.saveFloat(key::MusicVolume, musicVolume);
  s.saveFloat(key::SoundVolume, soundVolume);
  s.saveInt(key::ScreenShake, shake ? 1 : 0);
  s.saveInt(key::Fullscreen, fullscreen ? 1 : 0);
  // INT_MIN marks a window that was never placed, so no position is written and the next load
  // still centres it.
  if (windowX != INT_MIN && windowY != INT_MIN) {
    s.saveInt(key::WindowX, windowX);
    s.saveInt(key::WindowY, windowY);
  }
  s.saveInt(key::WindowW, windowW);
  s.saveInt(key::WindowH, windowH);
}

PlayerOptions& current() {
  if (!g_loaded) loadAndApply();
  return state();
}

void loadAndApply() {
  // Goes through state(), since current() would call back into this function while g_loaded is
  // still false.
  state() = PlayerOptions::load();
  g_loaded = true;
  state().apply();
}

void setMusicVolume(float v) {
  PlayerOptions& o = current();
  o.musicVolume = level(v);
  o.apply();
  qv::DeviceStorage::saves().saveFloat(key::MusicVolume, o.musicVolume);
}

void setSoundVolume(float v) {
  PlayerOptions& o = current();
  o.soundVolume = level(v);
  o.apply();
  qv::DeviceStorage::saves().saveFloat(key::SoundVolume, o.soundVolume);
}

void setShake(bool on) {
  PlayerOptions& o = current();
  o.shake = on;
  o.apply();
  qv::DeviceStorage::saves().saveInt(key::ScreenShake, on ? 1 : 0);
}

void setFullscreen(bool on) {
  PlayerOptions& o = current();
  o.fullscreen = on;
  o.apply();
  qv::DeviceStorage::saves().saveInt(key::Fullscreen, on ? 1 : 0);
}

void setWindowPlacement(int x, int y, int w, int h) {
  PlayerOptions& o = current();
  o.windowX = x;
  o.windowY = y;
  o.windowW = w;
  o.windowH = h;
  o.save();
}

}  // namespace options
