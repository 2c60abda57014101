#pragma once
// On a character that can ride arrows: climbs onto an "Arrow" and rides it until
// it lands on something solid.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/animator.h"

class ArrowKaihiManager;

class CharacterEventController : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> RideArrow;
  qv::Ref<ArrowKaihiManager> arrowKaihiManager;
  qv::Ref<qv::Animator> animator;
  bool isCeil = false;

  void onTriggerEnter(qv::Collider2D& other) override;
  void update() override;
  void onCollisionEnter(qv::Collision2D& c) override;
};
