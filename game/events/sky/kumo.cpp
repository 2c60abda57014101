#include "game/events/sky/kumo.h"

#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

void Kumo::start() { startRoutine(Swell()); }

qv::Routine Kumo::Swell() {
  if (auto* a = audioSource.get()) a->play();
  qv::Ref<Kumo> me(*this);
  qv::Tweens::scale(gameObject(), glm::vec3(1.1f), 3).onComplete([me] {
    if (Kumo* k = me.get()) k->tremble_ = qv::Tweens::shakeScale(k->gameObject(), 20, 0.02f, 10, 90, false);
  });
  co_await qv::wait(20);
  if (auto* a = audioSource.get()) a->play();
  // The tremble runs 3 s longer and would hold the scale against the last swell.
  tremble_.complete();
  qv::Tweens::scale(gameObject(), glm::vec3(2.0f), 3).onComplete([me] {
    if (Kumo* k = me.get()) k->EndEvent();
  });
}
