#include "game/events/stage/stage_rotate.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/player_information.h"

namespace {
constexpr float kTilt = 15;  // degrees
constexpr float kHold = 8;   // seconds from the start of one turn to the next
constexpr float kHome = 3;   // the last turn back upright, and the wait after it
}  // namespace

void StageRotate::start() {
  const Shared s = lookUp();
  if (s.camera) stage = *s.camera;
  if (s.info) {
    playerInfo = s.info->gameObject();
    back = s.info->BackGround;
  }
  startRoutine(run(qv::engine().random().range(1.5f, 3.0f)));
}

void StageRotate::turnTo(float degrees, float seconds) {
  for (qv::GameObject* o : {back.get(), stage.get()})
    if (o) qv::Tweens::rotate(*o, degrees, seconds);
  if (auto* a = audioSource.get()) a->play();
}

qv::Routine StageRotate::run(float a) {
  turnTo(kTilt, a);
  co_await qv::wait(kHold);
  turnTo(-kTilt, a);
  co_await qv::wait(kHold);
  turnTo(0, kHome);
  co_await qv::wait(kHome);
  EndEvent();
}
