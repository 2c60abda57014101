#include "game/events/stage/push_hand.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/stage/camera_shake.h"
#include "game/events/stage/stage_rest.h"

void PushHand::start() {
  const Shared s = lookUp();
  if (s.stage) Stage = *s.stage;
  if (s.camera) came = *s.camera;
  a = qv::engine().random().range(0, 3);
  qv::GameObject& self = gameObject();
  if (!hand) hand = self;
  // The picture points right. Direction 1 is its mirror image; direction 2 is
  // the mirror turned a quarter, so it points up.
  if (qv::GameObject* h = hand.get()) {
    glm::vec3 sc = h->transform().localScale();
    if (a != 0) sc.x = -std::abs(sc.x);
    h->transform().setLocalScale(sc);
    if (a == 2) h->transform().setLocalRotation(-90);
  }
  const glm::vec2 p = Pos[static_cast<size_t>(a)];
  self.transform().setPosition({p, self.transform().position().z});
  startRoutine(run());
}

qv::Tween PushHand::moveAxis(qv::GameObject& o, float to, float seconds) {
  return alongY(a) ? qv::Tweens::moveY(o, to, seconds) : qv::Tweens::moveX(o, to, seconds);
}

qv::Routine PushHand::run() {
  const size_t k = static_cast<size_t>(a);
  qv::GameObject& self = gameObject();
  moveAxis(self, Distance[k], speed).setEase(qv::Ease::InOutExpo);
  if (qv::GameObject* st = Stage.get()) moveAxis(*st, Distance2[k], speed).setEase(qv::Ease::InOutExpo);
  co_await qv::wait(1);
  if (auto* s = audioSource.get()) s->play();
  stagefx::shakeCamera(came.get(), 0.5f, 0.4f, true);
  co_await qv::wait(1);
  moveAxis(self, BackDistance[k], speed - 1);
  co_await qv::wait(10);
  // The stage slides back by itself; this tween outlives the event when speed exceeds 3 s.
  if (qv::GameObject* st = Stage.get()) moveAxis(*st, alongY(a) ? stagerest::kY : stagerest::kX, speed);
  co_await qv::wait(3);
  EndEvent();
}
