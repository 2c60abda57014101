#pragma once
// Spawns a copy of a template at its own place when a frame was longer than a
// given span. Nothing in the run calls it; objects may carry it.
#include "engine/core/component.h"
#include "engine/core/scene.h"

class GenerateObj : public qv::Behaviour {
 public:
  /// With a frame step above `span` seconds: spawns `needle` here and returns
  /// this object; otherwise nothing.
  qv::GameObject* GeneObj(int span, const qv::Template& needle);
};
