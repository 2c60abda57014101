/*
 * Lowers a cloud, fades in a white haze and spawns thunder on a timer until Cloud() calls time.
 * The `finish` flag links the two: once the routine sets it, update() stops spawning while the
 * cloud rises and the haze fades, and the event ends when the cloud is up.
 */
#include "game/events/sky/cloud_thunder.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/run/player_information.h"

void CloudThunder::start() {
  qv::Tweens::moveY(gameObject(), 1, 3);
  if (PlayerInformation* info = lookUp().info)
    if (qv::GameObject* back = info->WhiteBack.get())
      spriteRenderer = back->getComponent<qv::SpriteRenderer>();
  if (auto* r = spriteRenderer.get()) {
    // Another event may have left it tinted: the haze is white.
    r->color = {1, 1, 1, r->color.a};
    qv::Tweens::fade(*r, 0.4f, 2);
  }
  startRoutine(Cloud());
}

void CloudThunder::update() {
  if (finish) return;
  delta += qv::Time::deltaTime();
  if (delta <= static_cast<float>(span)) return;
  delta = 0;
  if (auto* g = gorogoro.get()) g->play();
  // The integer draw leaves out 6, giving whole columns from -5 to 5.
  if (thunder) qv::engine().spawn(thunder, {static_cast<float>(qv::engine().random().range(-5, 6)), 5, 0});
}

qv::Routine CloudThunder::Cloud() {
  co_await qv::wait(15);
  if (auto* r = spriteRenderer.get()) qv::Tweens::fade(*r, 0, 2);
  finish = true;
  // Looked up again on completion, so EndEvent() is skipped if the cloud is already gone.
  qv::Ref<CloudThunder> self(*this);
  qv::Tweens::moveY(gameObject(), 8, 2).onComplete([self] {
    if (CloudThunder* c = self.get()) c->EndEvent();
  });
}
