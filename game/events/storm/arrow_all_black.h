#pragma once
// The black storm: for 12 s every arrow on the stage is black and the launchers
// fire at the faster LittleDifficult spans; the storm sound marks start and end.
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class LevelManager;

class ArrowAllBlack : public EventRoot {
 public:
  qv::Ref<qv::AudioSource> audioSource;  // the storm sound
  qv::Ref<LevelManager> levelManager;    // from the registry in start()
  float stormTime = 12;                  // seconds every arrow is black
  float afterTime = 2;                   // seconds from the storm's end to the event's

  void start() override;

 private:
  qv::Routine allBlack();
};
