#pragma once
// An arrow's reaction to the ball of a special move: it bursts and stops.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"

namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class ArrowEffects : public qv::Behaviour {
 public:
  enum class EffectType { isGlide = 0, isRigid = 1 };

  qv::Ref<qv::Rigidbody2D> rg2d;
  qv::Ref<qv::Collider2D> collid;
  qv::Ref<qv::FeedbackSet> ExposeEffect;
  qv::Ref<qv::SpriteRenderer> sprite;
  EffectType effectType = EffectType::isRigid;

  void onTriggerEnter(qv::Collider2D& other) override;
};
