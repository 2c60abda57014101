#pragma once
// A spinning emitter: turns by `r` degrees every frame and spawns `needle` at
// its own position every `span` seconds.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class SunRotate : public qv::Behaviour {
 public:
  float r = 0;     // degrees per frame
  float span = 0;  // seconds between emissions
  float delta = 0;
  qv::Template needle;
  qv::Ref<qv::GameObject> go;  // the last emitted

  void update() override;
};
