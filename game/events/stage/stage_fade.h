#pragma once
// The stage fades out for 18 s and comes back: the floor, walls and ceiling are
// still there, only unseen.
#include <vector>

#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "game/events/event_root.h"

class StageFade : public EventRoot {
 public:
  qv::Ref<qv::GameObject> stage;  // the object tagged "Stage"
  int span = 18;                  // seconds the stage stays unseen
  float delta = 0;
  qv::Ref<qv::AudioSource> audioSource;  // a shimmer as it goes and as it comes back

  void start() override;
  void update() override;

  /// The stage's pictures: its own and those of its pieces (not of what rides on them).
  static std::vector<qv::SpriteRenderer*> pictures(qv::GameObject& stage);

 private:
  void fadeAll(float alpha, bool endAfter);
  bool back_ = false;
};
