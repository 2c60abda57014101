#pragma once
// Two hands squeeze the stage to a narrow strip for nine seconds and let go; the
// stage then springs back to its rest width.
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class StageScale : public EventRoot {
 public:
  qv::Ref<qv::GameObject> RH, LH;        // the right and left hands
  float Rdis = 0, Ldis = 0;              // x each hand moves in to
  float Rback = 0, Lback = 0;            // x each hand moves back to
  qv::Ref<qv::GameObject> Stage;         // the object tagged "Stage"
  qv::Ref<qv::GameObject> came;          // the object tagged "MainCamera"
  qv::Ref<qv::AudioSource> audioSource;  // the squeeze

  /// Horizontal scale of the squeezed stage.
  static constexpr float kSqueezedScaleX = 0.25f;

  void start() override;

 private:
  qv::Routine run();
  void moveHands(float r, float l);
  void scaleStage(float x);
};
