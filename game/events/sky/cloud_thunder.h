#pragma once
// The thunder cloud: comes down over the top of the stage, pales the sky, and
// for 15 s drops a thunder object at a random column every second.
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class CloudThunder : public EventRoot {
 public:
  qv::Ref<qv::SpriteRenderer> spriteRenderer;  // the picture of PlayerInformation.WhiteBack
  float delta = 0;
  int span = 1;  // whole seconds between thunder objects
  qv::Template thunder;
  qv::Ref<qv::AudioSource> gorogoro;  // the rumble
  bool finish = false;

  void start() override;
  void update() override;

 private:
  qv::Routine Cloud();
};
