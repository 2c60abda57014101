#pragma once
// The hand-over from sound sources to whatever plays them. Without a listener
// (headless runs, tests) events only count, so a missing sound can be noticed.
#include <functional>
#include <map>
#include <string>

namespace qv {

class AudioSource;

struct AudioEvent {
  enum Kind { Play, OneShot, Pause, Resume, Stop } kind;
  const AudioSource* source;
  std::string clip;
  float volume;
  bool loop;
  bool music = false;  // the source belongs to the music group (see AudioMix)
};

class AudioEvents {
 public:
  using Listener = std::function<void(const AudioEvent&)>;
  static void setListener(Listener l);
  static void emit(const AudioEvent& e);
  /// How often each clip was started (play or one-shot) since the last reset.
  static const std::map<std::string, int>& started();
  static void reset();
};

}  // namespace qv
