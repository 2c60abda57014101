#pragma once
// A stage piece that rises out of the floor, stands for half a minute and sinks
// back. The piece shows only inside the stage mask, so it seems to grow out of
// the floor rather than slide in from below the view.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/routine/routine.h"
#include "engine/tween/sequence.h"
#include "game/events/event_root.h"

class StageChange : public EventRoot {
 public:
  float aim = 0;        // y the piece rises to
  float returnPos = 0;  // y it sinks back to
  qv::Ref<qv::FeedbackSet> SmokeEffect, SmokeEffect2;
  bool isNoSmake = false;                // this template raises no smoke
  qv::Ref<qv::AudioSource> audioSource;  // the rumble
  qv::Ref<qv::GameObject> parent;        // the event's root, destroyed at the end
  qv::Sequence sequence;                 // the outward move
  qv::Ref<qv::GameObject> playerInfo;    // the stage mask while the event runs

  void start() override;

 private:
  qv::Routine run();
  void smoke(bool on);
};
