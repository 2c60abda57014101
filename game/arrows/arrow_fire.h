#pragma once
// The fire a fire arrow leaves where it lands: burns for a while, then goes out.
#include "engine/core/component.h"

class ArrowFire : public qv::Behaviour {
 public:
  float lifeTime = 0;  // seconds the fire burns (template value)

  void start() override;
};
