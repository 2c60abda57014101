/*
 * Switches the damage collider off each frame while isRide holds.
 */
#include "game/run/arrow_kaihi_manager.h"

#include "engine/physics/collider_2d.h"

void ArrowKaihiManager::update() {
  if (!isRide) return;
  if (auto* c = DamageCol.get()) c->setEnabled(false);
}
