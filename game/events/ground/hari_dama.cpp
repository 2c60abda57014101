/*
 * Serves as both the event root and the ball, chosen by isManager. The root only spawns the ball
 * and destroys itself; the ball builds one looping tween sequence, and its completion starts the
 * exit routine that ends the event.
 */
#include "game/events/ground/hari_dama.h"

#include "engine/core/engine.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

void HariDama::start() {
  if (isManager) {
    // The ball carries the rest of the event, end flag included; this root just goes.
    qv::engine().spawn(Hari, Hari.position, Hari.rotation);
    qv::engine().destroy(&gameObject());
    return;
  }
  qv::GameObject& o = gameObject();
  auto shake = [&o](float t) {
    return qv::Tweens::shakeScale(o, t, 0.1f, 10, 90, true).setEase(qv::Ease::Linear);
  };
  // Here append opens a new leg and join runs a tween alongside it, so each leg moves, turns and
  // shakes together. A lap lasts 2 * (time1 + time2).
  sequence = qv::Tweens::sequence(o);
  sequence.append(qv::Tweens::moveX(o, Aims[0], time1))
      .join(qv::Tweens::rotate(o, -180, time1))
      .join(shake(time1))
      .append(qv::Tweens::moveY(o, Aims[1], time2))
      .join(qv::Tweens::rotate(o, 0, time2))
      .join(shake(time2))
      .append(qv::Tweens::moveX(o, Aims[2], time1))
      .join(qv::Tweens::rotate(o, -180, time1))
      .join(shake(time1))
      .append(qv::Tweens::moveY(o, Aims[3], time2))
      .join(qv::Tweens::rotate(o, 0, time2))
      .join(shake(time2))
      .setLoops(kLaps, qv::LoopType::Restart)
      .onComplete([this] { startRoutine(leave()); });
}

qv::Routine HariDama::leave() {
  // Scaling carries the ball further from y 0 on the same side: an Aims[3] of 4 gives 6. The wait
  // below has the same length as the move, so the event ends as the ball arrives.
  qv::Tweens::moveY(gameObject(), Aims[3] * kLeaveFactor, time2);
  co_await qv::wait(time2);
  EndEvent();
}
