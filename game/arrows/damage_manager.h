#pragma once
// The yellow arrow's damaging part: a hit closes the sensor and ends the arrow.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class KaihiCheck;

class DamageManager : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> YellowArrow;
  qv::Ref<KaihiCheck> kaihiCheck;

  void onTriggerEnter(qv::Collider2D& other) override;
};
