#pragma once
// Removes its object `seconds` of game time after it starts: for sky objects
// whose life is their template's choice (thunder objects).
#include "engine/core/component.h"

class Lifetime : public qv::Behaviour {
 public:
  float seconds = 0;
  void start() override;
};
