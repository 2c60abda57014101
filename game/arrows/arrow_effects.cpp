/*
 * When an object tagged Ball enters its trigger, the arrow is hidden, plays its effect, loses its
 * collider and is halted.
 */
#include "game/arrows/arrow_effects.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/particle_system.h"
#include "engine/tween/tween_system.h"
#include "game/arrows/arrow_names.h"

void ArrowEffects::onTriggerEnter(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::Ball)) return;
  if (auto* s = sprite.get()) s->setEnabled(false);
  if (auto* e = ExposeEffect.get()) e->play();
  if (auto* c = collid.get()) c->setEnabled(false);
  // A rigid arrow is halted through its body's velocity, the other type by killing the tweens of
  // its object.
  if (effectType == EffectType::isRigid) {
    if (auto* b = rg2d.get()) b->setVelocity({0, 0});
  } else {
    qv::TweenSystem::current().kill(gameObject(), false);
  }
}
