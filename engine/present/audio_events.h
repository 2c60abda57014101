#pragma once
// The hand-over from sound sources to whatever plays them. Without a listener
// (headless runs, tests) events go nowhere.
#include <functional>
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
};

}  // namespace qv
