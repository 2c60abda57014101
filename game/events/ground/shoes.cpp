/*
 * Carries the shoe along a single jump tween whose completion ends the event. Separately, a frame
 * clock triggers the stomp sound and camera shake, so stomps are not tied to the landings of the
 * hops.
 */
#include "game/events/ground/shoes.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

void Shoes::start() {
  if (qv::GameObject* c = lookUp().camera) cam = *c;
  qv::Tweens::jump(gameObject(), {aim.x, aim.y, 0}, Jump, JumpCount, time).onComplete([this] { EndEvent(); });
  if (!shoes.empty()) {
    const int k = qv::engine().random().range(0, static_cast<int>(shoes.size()));
    if (auto* r = gameObject().getComponent<qv::SpriteRenderer>()) r->sprite = shoes[static_cast<size_t>(k)];
  }
}

void Shoes::update() {
  // Either flag silences the stomps only; the jump and the end of the event still run.
  if (isBall || isBallGeneraator) return;
  delta += qv::Time::deltaTime();
  if (delta > kStompSpan) {
    // Starting from zero drops the overshoot, so stomps come slightly more than 1.5 s apart.
    delta = 0;
    if (auto* s = audioSource.get()) s->play();
    if (!isdubble)
      if (qv::GameObject* c = cam.get())
        qv::Tweens::shakePosition(*c, kShakeSeconds, kShakeStrength, 10, 90, false, true);
  }
}
