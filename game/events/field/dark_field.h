#pragma once
// The darkness: for 20 s a dark cover lies over the stage, with a patch of light
// that rides on the character (the patch is made the character's child).
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
}

class DarkField : public EventRoot {
 public:
  static constexpr float kDarkSeconds = 20;

  qv::Ref<qv::GameObject> mask;          // the light patch, a child of the template at first
  qv::Ref<qv::GameObject> BlackField;    // the dark cover
  qv::Ref<qv::AudioSource> audioSource;  // played as the darkness falls

  void start() override;

 private:
  qv::Routine darkness();
};
