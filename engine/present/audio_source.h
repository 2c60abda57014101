#pragma once
// A sound source on a scene object. Keeps its own state (clip, volume, loop,
// playing / paused) so the game and tests work without an audio device; the
// audio back end, when present, follows that state.
#include <string>

#include "engine/core/component.h"

namespace qv {

class AudioSource : public Component {
 public:
  std::string clip;  // asset name, e.g. "jump"
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Music follows the player's music level; everything else the sound level.
  bool music = false;

  void play();
  /// Plays a clip once over whatever this source plays (does not change `clip`).
  void playOneShot(const std::string& shot, float vol = 1.0f);
  void pause();
  void unPause();
  void stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  /// The volume the player hears: `volume` times the group's level.
  float effectiveVolume() const;
  /// How many times play() was called: lets tests and the back end see restarts.
  int playCount() const { return playCount_; }
  const std::string& lastOneShot() const { return lastShot_; }
  int oneShotCount() const { return shotCount_; }

  void awake() override;
  void onDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  int playCount_ = 0;
  int shotCount_ = 0;
  std::string lastShot_;
};

}  // namespace qv
