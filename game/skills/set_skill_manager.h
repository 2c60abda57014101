#pragma once
// The run-side skill executor. For now it owns the run's music source
// `NowAudio`, which invincibility swaps and some events pause; choosing the
// music, the background and the special move joins it with the skills.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"

class SetSkillManager : public qv::Behaviour {
 public:
  qv::Ref<qv::AudioSource> NowAudio;
};
