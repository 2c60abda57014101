#pragma once
// Plays sound-source events through SDL2_mixer. Without an audio device the
// player stays closed and events are only counted by AudioEvents, so source
// states still read true. Clips load from <assets>/sound/<name>.ogg or .wav.
// Sounds are decoded whole on first use; music streams from its file on the
// mixer's thread (decoding a whole track stalled the frame that started it by
// about 30 ms). SDL_mixer has one music stream: the music source that played
// last holds it.
//
// Headroom: the mixer sums voices and clamps the sum, so a burst of sounds
// would clip. Sounds and music play at half their level, at most kVoicesPerClip
// voices of one clip sound at once (another takes the oldest one's channel), and
// a new voice comes in only at a level at which the peaks every voice can still
// reach, with the music's, stay under kCeiling; one that would be left at less
// than a third of its level is not started.
#include <SDL_mixer.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/present/audio_events.h"
#include "engine/sdl/clip_peaks.h"

namespace qv {
class Engine;
}

namespace qv::sdl {

class AudioPlayer {
 public:
  static constexpr int kChannels = 32;
  /// Clips are mastered to about -3 dBFS alone, so two at full level already
  /// pass full scale: the whole mix plays 6 dB down, sounds and music alike so
  /// their balance stays the game's, leaving room for a few sounds together.
  static constexpr float kSoundBus = 0.5f;
  static constexpr float kMusicBus = 0.5f;
  /// More copies of one clip at once add level, not anything a player can tell apart.
  static constexpr int kVoicesPerClip = 3;
  /// What the peaks of all voices together may reach, of full scale.
  static constexpr float kCeiling = 0.97f;
  /// Music streams undecoded, so its peak is taken as this: every track is
  /// mastered to -3 dBFS (0.71); the rest covers the decoder's overshoot.
  static constexpr float kMusicPeak = 0.75f;
  /// A voice whose level the budget would cut below this share is not started.
  static constexpr float kLeastFit = 1.0f / 3.0f;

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
  /// Starts `c` on a free channel at `level` (0..1) within the headroom; -1 when it does not start.
  int startVoice(Mix_Chunk* c, bool loop, float level);
  /// What every voice and the music can still reach together at `t`, of full scale.
  float reach(double t) const;
  bool voiceOf(int ch, Mix_Chunk* c) const { return Mix_Playing(ch) && Mix_GetChunk(ch) == c; }
  void pauseChannel(int ch);
  void resumeChannel(int ch);
  static double clockNow();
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
  // What each channel plays, for the headroom: its clip, when it started and how
  // long it has stood paused (its place in the clip), and the share of its level
  // the budget let it have.
  struct ChannelVoice {
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    double started = 0;
    double pausedAt = -1;  // while paused: when it stopped, else -1
    double pausedFor = 0;
    float fit = 1;
  };
  std::array<ChannelVoice, kChannels> voices_{};
  std::map<const Mix_Chunk*, ClipPeaks> peaks_;
};

}  // namespace qv::sdl
