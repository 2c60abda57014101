#pragma once
// A hazard part that ends on the character or once well off the stage.
#include "engine/core/component.h"

class DestroyObj : public qv::Behaviour {
 public:
  void onTriggerEnter(qv::Collider2D& other) override;
  void update() override;
};
