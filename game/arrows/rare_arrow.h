#pragma once
// Rare arrow: a slow arrow that sticks into the stage part it reaches and moves
// with it from then on.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

class KaihiCheck;
namespace qv {
class Rigidbody2D;
}

class RareArrow : public qv::Behaviour {
 public:
  enum class rareArrow { Black = 0 };
  enum class ArrowType { top = 0, right = 1, left = 2 };

  qv::Ref<qv::Rigidbody2D> rg2d;
  rareArrow RareType = rareArrow::Black;
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;

  void start() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  bool stuck() const { return stuck_; }

 private:
  qv::Routine Fly();
  bool stuck_ = false;
};
