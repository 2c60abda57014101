/*
 * Runs the flood as one timed routine that moves the water, then hands over to End() through a
 * tween callback. End() silences the sound, hides the mask and raises the end flag, while the
 * object itself stays until the pipes have left. update() only watches for the game being over.
 */
#include "game/events/field/cup.h"

#include "engine/core/engine.h"
#include "engine/present/audio_source.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/player_information.h"
#include "game/run/world_manager.h"

void Cup::start() {
  if (PlayerInformation* info = PlayerInformation::find()) mask = info->StageMask;
  if (qv::GameObject* m = mask.get()) m->setActive(true);
  startRoutine(CupRotate());
}

qv::Routine Cup::CupRotate() {
  qv::GameObject* w = water.get();
  if (!w) co_return;
  co_await qv::wait(1);
  if (auto* a = audioSource.get()) a->play();
  qv::Tweens::moveY(*w, -1, 3);
  // The rise takes 3 of these 7 seconds, so the water stands at -1 for 4.
  co_await qv::wait(7);
  qv::Tweens::moveY(*w, -2, 3);
  co_await qv::wait(6);
  qv::Tweens::moveY(*w, -1, 3);
  co_await qv::wait(7);
  qv::Tweens::moveY(*w, -2, 3);
  co_await qv::wait(6);
  if (qv::GameObject* s = streams.get()) s->setActive(false);  // nothing pours while it drains
  qv::Ref<Cup> self(*this);
  qv::Tweens::moveY(*w, -7, 4).onComplete([self] {
    if (Cup* cup = self.get()) cup->End();
  });
}

void Cup::End() {
  if (drained_) return;
  drained_ = true;
  if (auto* a = audioSource.get()) a->stop();
  if (qv::GameObject* m = mask.get()) m->setActive(false);
  // Raised before the pipes move, so the director's pause begins 1.5 s before this object goes.
  raiseEndFlag();
  qv::GameObject* p = pipes.get();
  if (!p) {
    EndEvent();
    return;
  }
  qv::Ref<Cup> self(*this);
  qv::Tweens::localMoveY(*p, 0, 1.5f).setEase(qv::Ease::OutBounce).onComplete([self] {
    if (Cup* cup = self.get()) cup->EndEvent();
  });
}

void Cup::update() {
  if (WorldManager::isGameOver && !c) {
    if (auto* a = audioSource.get()) a->stop();
    c = true;
  }
}
