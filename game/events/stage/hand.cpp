/*
 * Rocks the hand pair and the stage sideways together while the character is pushed the same way.
 * start() collects the scene references and draws one swing time, then run() sets the sign x and
 * calls swingTo() for each swing. fixedUpdate() reads x and turns it into force until run() sets
 * it back to 0.
 */
#include "game/events/stage/hand.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/stage/camera_shake.h"
#include "game/events/stage/stage_rest.h"

void Hand::start() {
  const Shared s = lookUp();
  if (s.stage) Stage = *s.stage;
  if (s.player)
    if (auto* b = s.player->getComponent<qv::Rigidbody2D>()) chara = *b;
  if (s.camera) came = *s.camera;
  time = qv::engine().random().range(0.7f, 1.0f);
  play(audioSource1);
  qv::Tweens::moveY(gameObject(), Distance, speed).setEase(qv::Ease::InOutExpo).onComplete([this] {
    stagefx::shakeCamera(came.get(), 0.2f, 0.3f, true);
  });
  startRoutine(run());
}

void Hand::play(const qv::Ref<qv::AudioSource>& s) {
  if (auto* a = s.get()) a->play();
}

void Hand::fixedUpdate() {
  if (x == 0) return;
  if (auto* b = chara.get()) b->addForce({power * static_cast<float>(x), 0.0f});
}

void Hand::swingTo(float toX) {
  stagefx::shakeCamera(came.get(), 0.4f, 0.3f, true);
  qv::Tweens::moveX(gameObject(), toX, time).setEase(qv::Ease::InQuad);
  if (auto* st = Stage.get()) qv::Tweens::moveX(*st, toX, time).setEase(qv::Ease::InQuad);
}

qv::Routine Hand::run() {
  co_await qv::wait(1);
  play(audioSource2);
  int count = 0;
  co_await qv::wait(time + 0.1f);
  for (;;) {
    if (count > 0) play(audios);  // the first swing rides on the rocking sound
    x = 1;
    swingTo(wide);
    // The wait is 0.1 s longer than the tween, so one swing has landed before the next starts on
    // the same x coordinate.
    co_await qv::wait(time + 0.1f);
    play(audios);
    x = -1;
    swingTo(wide2);
    ++count;
    // Counted after the left swing, so a count of 6 means six swings each way. The push to the
    // left lasts until x is cleared below.
    if (count >= kSwings) {
      co_await qv::wait(time);
      break;
    }
    co_await qv::wait(time + 0.1f);
  }
  play(audios);
  x = 0;
  qv::Tweens::moveX(gameObject(), 0, time).setEase(qv::Ease::InQuad);
  if (auto* st = Stage.get()) qv::Tweens::moveX(*st, stagerest::kX, time).setEase(qv::Ease::InQuad);
  play(audioSource1);
  qv::Tweens::moveY(gameObject(), Distance2, speed).setEase(qv::Ease::InOutExpo).onComplete([this] {
    EndEvent();
  });
}
