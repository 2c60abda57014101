#pragma once
// The owner of the run's background music. The skill executor derives from it
// and picks the track at its awake; the star and the events that pause or swap
// the music reach it through this base, so they need nothing of the skills.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"

class RunMusicOwner : public qv::Behaviour {
 public:
  qv::Ref<qv::AudioSource> NowAudio;  // the run's music
};
