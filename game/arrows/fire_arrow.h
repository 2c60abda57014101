#pragma once
// Fire arrow: flies at once to its aim; landing on its target surface leaves a fire.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class FireArrow : public qv::Behaviour {
 public:
  enum class FIreType { top = 0, right = 1, left = 2 };

  // Template values: 0 until the template sets them.
  int RandomMin = 0, RandomMax = 0;  // aim range of the free coordinate, upper bound excluded
  int x = 0, y = 0;                  // fixed aim coordinate
  float speed = 0;                   // a time, not a velocity: seconds of the flight
  float SD = 0;                      // seconds of the flight while arrows are slowed
  FIreType fireType = FIreType::top;

  void setFirePrefab(qv::Template t) { firePrefab = std::move(t); }

  void start() override;
  void onTriggerEnter(qv::Collider2D& other) override;

 private:
  void leaveFire(float rotation);
  qv::Template firePrefab;
  bool done_ = false;
};
