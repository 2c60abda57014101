#pragma once
// The heart's pulse: a short scale shake every 2 s.
#include "engine/core/component.h"

class HartMove : public qv::Behaviour {
 public:
  float delta = 0;  // pulse clock
  void update() override;
};
