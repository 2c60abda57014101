/*
 * Ties the character to the last arrow touched: the trigger stores it and marks it ridden, each
 * update copies its position while that mark stands, and a solid collision clears the mark.
 */
#include "game/run/character_event_controller.h"

#include "engine/physics/collider_2d.h"
#include "game/run/arrow_kaihi_manager.h"
#include "game/run/run_names.h"

void CharacterEventController::onTriggerEnter(qv::Collider2D& other) {
  qv::GameObject& o = other.gameObject();
  if (!o.compareTag(tag::Arrow)) return;
  RideArrow = o;
  arrowKaihiManager = o.getComponent<ArrowKaihiManager>();
  if (auto* m = arrowKaihiManager.get()) m->isRide = true;
}

void CharacterEventController::update() {
  qv::GameObject* arrow = RideArrow.get();
  ArrowKaihiManager* m = arrowKaihiManager.get();
  // RideArrow stays set after landing, so the cleared mark is what ends the ride.
  if (!arrow || !m || !m->isRide) return;
  isCeil = true;
  if (auto* a = animator.get()) a->setBool(param::isCeil, true);
  transform().setPosition(arrow->transform().position());
}

void CharacterEventController::onCollisionEnter(qv::Collision2D&) {
  ArrowKaihiManager* m = arrowKaihiManager.get();
  if (!RideArrow.get() || !m) return;
  m->isRide = false;
  isCeil = false;
}
