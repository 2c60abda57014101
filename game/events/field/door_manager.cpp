/*
 * Two routines started together run the event: gogogo() sends in the figures, and goBack() waits
 * out standTime, returns the doors and ends the event. Neither waits for the other, so standTime
 * alone decides the length: the end comes standTime + 1.2 s after the start.
 */
#include "game/events/field/door_manager.h"

#include "engine/core/engine.h"
#include "engine/present/audio_source.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

namespace {
constexpr float kLeftDoorX = -4.6f, kRightDoorX = 5;
constexpr glm::vec3 kLeftCorner{-5.1f, -7, 0}, kRightCorner{6, -7, 0};
}  // namespace

void DoorManager::start() {
  if (qv::GameObject* l = husumaL.get()) {
    // Read before the tween starts moving the door, since goBack() needs the original place.
    homeL_ = l->transform().position().x;
    qv::Tweens::moveX(*l, kLeftDoorX, kSlide).setEase(qv::Ease::InOutBounce);
  }
  if (qv::GameObject* d = husumaR.get()) {
    homeR_ = d->transform().position().x;
    qv::Tweens::moveX(*d, kRightDoorX, kSlide).setEase(qv::Ease::InOutBounce);
  }
  startRoutine(gogogo());
  startRoutine(goBack());
}

qv::Routine DoorManager::gogogo() {
  co_await qv::wait(kFigureGap);
  for (int i = 0; i < kFigures; ++i) {
    const bool left = i % 2 == 0;
    aim = left ? move1 : move2;
    if (GoGoGoprefab) {
      qv::GameObject& g = qv::engine().spawn(GoGoGoprefab, left ? kLeftCorner : kRightCorner);
      // The shake is joined to the path, so a figure trembles while it travels instead of
      // afterwards.
      qv::Tweens::sequence(g)
          .append(qv::Tweens::path(g, aim, kPathTime))
          .join(qv::Tweens::shakeScale(g, 30, 0.1f, 10, 90, false));
    }
    // No pause follows the last figure: they come at 0.5, 1.0 and so on up to 5.0 s, and the last
    // path is finished at 9 s.
    if (i < kFigures - 1) co_await qv::wait(kFigureGap);
  }
}

// Not in the doors' own rules, which never end: without it the director would
// start no further event for the rest of the run.
qv::Routine DoorManager::goBack() {
  co_await qv::wait(standTime);
  if (auto* a = audioSource.get()) a->play();
  if (qv::GameObject* l = husumaL.get()) qv::Tweens::moveX(*l, homeL_, kSlide).setEase(qv::Ease::InOutBounce);
  if (qv::GameObject* d = husumaR.get()) qv::Tweens::moveX(*d, homeR_, kSlide).setEase(qv::Ease::InOutBounce);
  // Lets the return slide finish before the event object is destroyed.
  co_await qv::wait(kSlide);
  EndEvent();
}
