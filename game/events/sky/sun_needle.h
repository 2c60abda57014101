#pragma once
// One needle: flies from where it was spawned to a random point on a line, nose
// first, and goes on arrival or when it meets the character. It hurts through
// the collider its template tags "Damage".
#include "engine/core/component.h"

class SunNeedle : public qv::Behaviour {
 public:
  int RandomMin = 0, RandomMax = 0;  // target x range, the upper bound excluded
  int y = 0;                         // target y
  float speed = 0;                   // seconds of flight

  void start() override;
  void onTriggerEnter(qv::Collider2D& other) override;
};
