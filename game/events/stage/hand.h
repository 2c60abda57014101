#pragma once
// A pair of hands comes down, grips the stage and rocks it right and left six
// times each; while a swing is under way the character is pushed along with it.
#include "engine/core/ref.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class Hand : public EventRoot {
 public:
  float Distance = 0;              // y the hand pair comes down to
  float Distance2 = 0;             // y it leaves to
  float wide = 0, wide2 = 0;       // x of the right and the left swing
  float speed = 0;                 // seconds of coming down and of leaving
  float power = 0;                 // force on the character during a swing
  float time = 0;                  // seconds of one swing, drawn at creation
  int x = 0;                       // the swing under way: 1 right, -1 left, 0 none
  qv::Ref<qv::GameObject> Stage;   // the object tagged "Stage", which the swings move
  qv::Ref<qv::Rigidbody2D> chara;  // the character's body
  qv::Ref<qv::GameObject> came;    // the object tagged "MainCamera"
  qv::Ref<qv::AudioSource> audioSource1, audioSource2, audios;  // arrival and departure, rocking, swing

  /// Swings each way.
  static constexpr int kSwings = 6;

  void start() override;
  void fixedUpdate() override;

 private:
  qv::Routine run();
  void swingTo(float toX);
  static void play(const qv::Ref<qv::AudioSource>& s);
};
