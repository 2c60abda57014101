/*
 * Serves as both the event and its balls, with isBall choosing the routine at creation. The event
 * outlasts its balls by about 2.5 s, 23 against 20.5. A ball removes itself directly instead of
 * through EndEvent(), so only the event signals the director.
 */
#include "game/events/ground/ball_manager.h"

#include "engine/core/engine.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/tweens.h"

void ballManager::start() { startRoutine(isBall ? ball() : event()); }

qv::Routine ballManager::event() {
  for (size_t k = 0; k < 2 && k < setPositions.size(); ++k)
    qv::engine().spawn(ballPrefab, {setPositions[k].x, setPositions[k].y, 0});
  co_await qv::wait(kEventSeconds);
  EndEvent();
}

qv::Routine ballManager::ball() {
  if (auto* r = gameObject().getComponent<qv::SpriteRenderer>()) rendere = *r;
  co_await qv::wait(kBounceSeconds);
  qv::Ref<qv::SpriteRenderer> r = rendere;
  seq = qv::Tweens::sequence(gameObject());
  seq.appendCallback([r] {
       if (auto* p = r.get()) p->setEnabled(false);
     })
      .appendInterval(kBlinkHalf)
      .appendCallback([r] {
        if (auto* p = r.get()) p->setEnabled(true);
      })
      .appendInterval(kBlinkHalf)
      .setLoops(kBlinks);
  // Counted from the start of the blinking, which lasts 20 * 2 * 0.06 = 2.4 s, so the ball goes
  // just after the last blink.
  co_await qv::wait(kAfterBlinkStart);
  qv::engine().destroy(&gameObject());
}

void ballManager::onCollisionEnter(qv::Collision2D&) {
  if (!isBall) return;
  if (auto* o = col2.get()) o->setActive(true);
  if (auto* s = audioSource.get()) s->play();
}
