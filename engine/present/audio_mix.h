#pragma once
// The player's volume settings: one level for music, one for every other sound.
// A source plays at its own volume times its group's level; the audio back end
// applies changes to what is already playing.
namespace qv {

class AudioMix {
 public:
  static float music();
  static float sound();
  /// Levels are clamped to 0..1.
  static void setMusic(float level);
  static void setSound(float level);
  /// What a source of the group at `volume` plays at.
  static float effective(float volume, bool isMusic);
};

}  // namespace qv
