#pragma once
// A touch area over the stage, under the four buttons: a press on it records
// the touched world point for the skill that consumes it.
#include <glm/glm.hpp>

#include "engine/core/component.h"

class TouchField : public qv::Behaviour {
 public:
  bool isTouch = false;  // set by a touch, cleared by the skill that uses it
  glm::vec3 WorldPosition{0.0f};

  /// A pointer press on the area (bound to its button's press).
  void touch();
  /// The same for a known screen point (pixels, origin top-left).
  void touchAt(glm::vec2 screen);
};
