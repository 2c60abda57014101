#pragma once
// The cars: every `span` seconds a car in a random colour (white, green, blue,
// yellow) starts at StartPos and drives across; 7 s after the fourth the
// event ends.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class CarManager : public EventRoot {
 public:
  float span = 0;  // seconds between cars
  float time = 0;  // car clock
  qv::Template car;
  int i = 0;  // the last drawn colour
  glm::vec2 StartPos{0, 0};
  int CarNum = 0;

  static constexpr int kCars = 4;
  static constexpr float kEndWait = 7;
  /// Colour number 0 to 3 as a tint.
  static constexpr std::array<glm::vec4, 4> kColors{{
      {1, 1, 1, 1},                      // white
      {0, 1, 0, 1},                      // green
      {0, 0, 1, 1},                      // blue
      {1, 235.0f / 255, 4.0f / 255, 1},  // yellow
  }};

  void update() override;

 private:
  qv::Routine end();
  bool ending_ = false;
};

/// One car: bobs while it drives to aimX, then goes.
class Car : public qv::Behaviour {
 public:
  float aimX = 0;
  float time = 0;  // seconds of the drive and of the bobbing

  void start() override;
};
