#pragma once
// On an arrow that can be ridden: a ridden arrow does not hurt.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace qv {
class Collider2D;
}

class ArrowKaihiManager : public qv::Behaviour {
 public:
  bool isRide = false;
  qv::Ref<qv::Collider2D> DamageCol;

  void update() override;
};
