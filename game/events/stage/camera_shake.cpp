/*
 * Starts the engine's position shake, or returns an empty tween when there is no camera or shaking
 * is switched off.
 */
#include "game/events/stage/camera_shake.h"

#include "engine/present/feedback_set.h"
#include "engine/tween/shake_tweens.h"

namespace stagefx {

qv::Tween shakeCamera(qv::GameObject* camera, float seconds, float strength, bool fadeOut) {
  if (!camera || !qv::EffectBus::shakeEnabled()) return {};
  return qv::Tweens::shakePosition(*camera, seconds, strength, 10, 90, false, fadeOut);
}

}  // namespace stagefx
