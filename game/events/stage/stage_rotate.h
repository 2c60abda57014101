#pragma once
// The view tilts: the camera and the background turn together to 15 degrees,
// then to -15, then back upright. Gravity stays where it was, so the floor seems
// to slope under the character.
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class StageRotate : public EventRoot {
 public:
  qv::Ref<qv::GameObject> stage;         // here the camera (tag "MainCamera")
  qv::Ref<qv::GameObject> back;          // PlayerInformation.BackGround
  qv::Ref<qv::GameObject> playerInfo;    // the object tagged "PlayerInformation"
  qv::Ref<qv::AudioSource> audioSource;  // a creak at every turn

  void start() override;

 private:
  qv::Routine run(float a);
  void turnTo(float degrees, float seconds);
};
