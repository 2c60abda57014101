#pragma once
// The swelling cloud: swells in, trembles for 20 s over the middle of the
// stage, swells to twice its size and goes.
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/events/event_root.h"

class Kumo : public EventRoot {
 public:
  qv::Ref<qv::AudioSource> audioSource;

  void start() override;

 private:
  qv::Routine Swell();
  qv::Tween tremble_;
};
