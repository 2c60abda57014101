#pragma once
// The near-miss sensor every arrow carries: pays once when it leaves the zone
// around the character, unless the arrow touched the character or ended by its
// own rule first.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class KaihiManager;

class KaihiCheck : public qv::Behaviour {
 public:
  bool isIN = false;
  int num = 0;  // near misses paid for this arrow: 0 or 1
  qv::Ref<KaihiManager> kaihiManager;
  bool isDestroy = false;

  void awake() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onTriggerExit(qv::Collider2D& other) override;
};
