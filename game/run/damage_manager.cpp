/*
 * Ends an arrow when its trigger meets the character.
 */
#include "game/run/damage_manager.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "game/run/kaihi_check.h"
#include "game/run/run_names.h"

void DamageManager::onTriggerEnter(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(run::tag::Character)) return;
  // Set before the destroy, because a vanishing collider also sends a trigger exit.
  if (auto* k = kaihiCheck.get()) k->isDestroy = true;
  qv::engine().destroy(YellowArrow.get());
}
