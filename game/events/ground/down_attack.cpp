/*
 * Runs the whole event as one routine that handles a single needle at a time: place it below, puff
 * smoke, thrust, pull back, destroy. The stage mask is switched on before the first needle and off
 * after the last, just before the event ends.
 */
#include "game/events/ground/down_attack.h"

#include "engine/core/engine.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/player_information.h"

void DownAttack::start() {
  if (PlayerInformation* info = lookUp().info) playerInformation = *info;
  startRoutine(attack());
}

qv::Routine DownAttack::attack() {
  // Looks the mask up at each call, because the second call comes many waits after the first and
  // the objects may be gone by then.
  auto mask = [this](bool on) {
    if (PlayerInformation* info = playerInformation.get())
      if (qv::GameObject* m = info->StageMask.get()) m->setActive(on);
  };
  mask(true);
  co_await qv::wait(kLead);
  auto& rnd = qv::engine().random();
  // One pass takes 0.8 + 0.3 + 0.3 + 0.2 = 1.6 s, so eight needles and the 1 s lead last 13.8 s.
  // An empty list skips straight to the end.
  for (int k = 0; k < total && !positionsX.empty(); ++k) {
    // Places are drawn with replacement: the same place may come twice.
    const float x = positionsX[static_cast<size_t>(rnd.range(0, static_cast<int>(positionsX.size())))];
    qv::GameObject& needle = qv::engine().spawn(NeedlePrefab, {x, kStartY, 0});
    // The needle is held by handle across the waits and tested before each use, since a plain
    // reference could outlive it.
    qv::Ref<qv::GameObject> n(needle);
    if (qv::GameObject* s = smokePos.get()) s->transform().setPosition({x, kSmokeY, 0});
    if (auto* f = smoke.get()) f->play();
    co_await qv::wait(kWarn);
    if (n) qv::Tweens::moveY(*n, rnd.range(kThrustMinY, kThrustMaxY), kThrust).setEase(qv::Ease::InOutBack);
    if (auto* s = audioSource.get()) s->play();
    co_await qv::wait(kHold);
    if (n) qv::Tweens::moveY(*n, kRetractY, kRetract).setEase(qv::Ease::InOutBack);
    co_await qv::wait(kAfterRetract);
    if (n) qv::engine().destroy(n.get());
    co_await qv::wait(kGap);
  }
  mask(false);
  EndEvent();
}
