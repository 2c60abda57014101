#pragma once
// Black arrow: waits a second pointing at its aim, then glides there and ends.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"

class KaihiCheck;

class BrackArrow : public qv::Behaviour {
 public:
  enum class ArrowType { top = 0, right = 1, left = 2 };

  // Template values: 0 until the template sets them.
  int RandomMin = 0, RandomMax = 0;  // aim x range of a top arrow, upper bound excluded
  int x = 0, y = 0;                  // fixed aim coordinate: y for top, x for a side arrow
  float speed = 0;                   // a time, not a velocity: seconds of the glide
  float SD = 0;                      // seconds of the glide while arrows are slowed
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;

  void start() override;
  void onTriggerEnter(qv::Collider2D& other) override;

 private:
  qv::Routine Fly();
  void end();
};
