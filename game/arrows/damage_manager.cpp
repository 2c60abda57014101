/*
 * Passes a character hit on to the arrow held in YellowArrow; while that reference is empty, the
 * sensor stays untouched.
 */
#include "game/arrows/damage_manager.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "game/arrows/arrow_rules.h"
#include "game/run/run_names.h"

void DamageManager::onTriggerEnter(qv::Collider2D& other) {
  if (!arrows::hitsCharacter(other)) return;
  if (qv::GameObject* arrow = YellowArrow.get()) arrows::endClosed(*arrow, kaihiCheck);
}
