/*
 * Closes two hands on the stage while narrowing it, then reverses both. start() begins the squeeze
 * and run() times the sound, the release and the end; the tweens run beside these waits.
 */
#include "game/events/stage/stage_scale.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/events/stage/camera_shake.h"
#include "game/events/stage/stage_rest.h"

namespace {
constexpr float kHandSeconds = 3;
constexpr float kScaleSeconds = 3.2f;
}  // namespace

void StageScale::start() {
  const Shared s = lookUp();
  if (s.stage) Stage = *s.stage;
  if (s.camera) came = *s.camera;
  moveHands(Rdis, Ldis);
  stagefx::shakeCamera(came.get(), 3, 0.1f, false);
  scaleStage(kSqueezedScaleX);
  startRoutine(run());
}

void StageScale::moveHands(float r, float l) {
  if (auto* h = RH.get()) qv::Tweens::moveX(*h, r, kHandSeconds);
  if (auto* h = LH.get()) qv::Tweens::moveX(*h, l, kHandSeconds);
}

void StageScale::scaleStage(float x) {
  qv::GameObject* st = Stage.get();
  if (!st) return;
  qv::Transform* t = &st->transform();
  // Only the horizontal scale: a stage-moving partner may tween the rest.
  qv::Tweens::to<float>(
      *st, [t] { return t->localScale().x; },
      [t](float v) {
        // Reads the whole scale afresh at each step, so y and z changed meanwhile by another tween
        // are kept.
        glm::vec3 s = t->localScale();
        s.x = v;
        t->setLocalScale(s);
      },
      x, kScaleSeconds);
}

qv::Routine StageScale::run() {
  co_await qv::wait(0.4f);
  if (auto* a = audioSource.get()) a->play();
  // The release comes 9.4 s after the start; the squeeze takes 3.2 s of that, so the stage stays
  // narrow for about 6.2 s.
  co_await qv::wait(9);
  moveHands(Rback, Lback);
  scaleStage(stagerest::kScaleX);
  // Longer than the 3.2 s widening and the 3 s hand move, so both finish before the event ends.
  co_await qv::wait(4);
  EndEvent();
}
