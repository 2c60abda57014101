#pragma once
// Plays sound-source events through SDL2_mixer. Without an audio device the
// player stays closed and events are only counted by AudioEvents, so source
// states still read true. Clips load from <assets>/sound/<name>.ogg or .wav.
// Sounds are decoded whole on first use; music streams from its file on the
// mixer's thread (decoding a whole track stalled the frame that started it by
// about 30 ms). SDL_mixer has one music stream: the music source that played
// last holds it.
#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/present/audio_events.h"

namespace qv {
class Engine;
}

namespace qv::sdl {

class AudioPlayer {
 public:
  static constexpr int kChannels = 32;

  explicit AudioPlayer(std::string soundDir) : dir_(std::move(soundDir)) {}
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Opens the device (SDL's audio subsystem must be initialised) and installs the
  /// AudioEvents listener. False, with the reason in `why`, when there is no device.
  bool open(std::string& why);
  bool isOpen() const { return open_; }
  void handle(const AudioEvent& e);
  /// Once, after open: starts the looping sources of `engine` that were already
  /// playing (music that plays on awake starts while the first scene loads,
  /// before there is a device to hear it).
  void startEarlySources(const Engine& engine);
  /// Once a frame: holds every sound while the game is paused (and lets go of
  /// exactly those afterwards, so a sound the game paused stays paused), and
  /// carries a change of the player's levels to what is playing.
  void sync(bool gamePaused);
  bool holding() const { return holding_; }

 private:
  Mix_Chunk* clip(const std::string& name);
  void playMusic(const AudioEvent& e, int volume);
  std::string dir_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> clips_;  // nullptr: missing (logged once)
  struct Voice {
    int channel;
    Mix_Chunk* chunk;
    float volume;  // the source's own volume
    bool music;
  };
  bool holding_ = false;
  std::vector<int> held_;                         // channels this player paused for the game's pause
  float music_ = -1, sound_ = -1;                 // levels last applied
  std::map<const AudioSource*, Voice> channels_;  // source -> what it plays, where
  struct Stream {
    const AudioSource* source = nullptr;  // who plays it; nullptr once stopped
    Mix_Music* track = nullptr;           // the one track kept open
    std::string name;
    float volume = 1;
  };
  Stream stream_;
  std::set<std::string> missingMusic_;  // logged once each
  bool heldStream_ = false;             // the game's pause holds the music
};

}  // namespace qv::sdl
