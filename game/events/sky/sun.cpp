/*
 * Draws a face and a start position, lowers the sun into place and lets it tremble there until
 * SunMove() sends it away and ends the event. The face sets the pace of the needles spawned in
 * update() and of the ring turned in fixedUpdate(). Neither waits for the arrival, so both also
 * run while the sun is moving in and out.
 */
#include "game/events/sky/sun.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

Sun::Rates Sun::ratesOf(SunType t) {
  switch (t) {
    case SunType::angry:
      return {0.4f, 5};
    case SunType::sleep:
      return {1.0f, 1};
    case SunType::normal:
      return {0.8f, 3};
    case SunType::niconico:
      return {0.6f, 4};
  }
  return {1.0f, 1};
}

void Sun::start() {
  auto& rnd = qv::engine().random();
  sunface = rnd.range(0, static_cast<int>(SunFace.size()));
  // The drawn index is used both for the picture and, cast to SunType, for the rates, so the
  // pictures must keep the enum's order.
  if (auto* f = face.get()) f->sprite = SunFace[static_cast<size_t>(sunface)];
  const Rates r = ratesOf(static_cast<SunType>(sunface));
  span = r.span;
  rotateSpeed = r.rotateSpeed;
  pos = rnd.range(0, static_cast<int>(positioms.size()));
  const glm::vec2 p = positioms[static_cast<size_t>(pos)];
  transform().setPosition({p.x, p.y, 0});
  if (auto* a = audioSource.get()) a->play();
  qv::Ref<Sun> self(*this);
  qv::Tweens::moveY(gameObject(), distance, speed).setEase(qv::Ease::InCirc).onComplete([self] {
    if (Sun* s = self.get())
      s->tremble_ = qv::Tweens::shakePosition(s->gameObject(), s->time, 0.1f, 10, 90, false, false);
  });
  // The stay is counted from here, not from the arrival: with time 10 and speed 2, the sun sinks
  // for 2 s and stands for 8 s.
  startRoutine(SunMove());
}

qv::Routine Sun::SunMove() {
  co_await qv::wait(time);
  if (auto* a = audioSource.get()) a->play();
  // The tremble would outlast the departure by `speed` s and hold the sun in place.
  tremble_.complete();
  qv::Ref<Sun> self(*this);
  qv::Tweens::moveY(gameObject(), distance2, speed).setEase(qv::Ease::InCirc).onComplete([self] {
    if (Sun* s = self.get()) s->EndEvent();
  });
}

void Sun::fixedUpdate() {
  if (auto* ring = SunNeedles.get())
    ring->transform().setLocalRotation(ring->transform().localRotation() + rotateSpeed);
}

void Sun::update() {
  delta += qv::Time::deltaTime();
  // A shorter span means denser fire: 0.4 s gives up to 2.5 needles a second, 1 s at most one.
  if (delta <= span) return;
  delta = 0;
  if (needle) qv::engine().spawn(needle, transform().position());
  if (auto* a = audi.get()) a->play();
}
