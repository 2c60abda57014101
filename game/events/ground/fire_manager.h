#pragma once
// A fire: burns for 5 s, then goes with everything under it. Never ends an event.
#include "engine/core/component.h"
#include "engine/routine/routine.h"

class FireManager : public qv::Behaviour {
 public:
  static constexpr float kBurnSeconds = 5;

  void start() override;

 private:
  qv::Routine burn();
};
