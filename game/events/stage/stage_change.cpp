/*
 * Moves a stage piece to one height and later back to another, with rumble, smoke and mask
 * switched around the moves. start() turns the mask on and begins the outward sequence and run()
 * side by side. run() works purely by elapsed time, so its waits must stay longer than the moves
 * they cover.
 */
#include "game/events/stage/stage_change.h"

#include "engine/core/engine.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/player_information.h"

namespace {
constexpr float kMoveSeconds = 4;
constexpr glm::vec3 kPunch{0.08f, 0, 0};  // the piece trembles sideways while it moves
constexpr float kStandUntil = 30;         // seconds after creation the piece goes back
constexpr float kAfterReturn = 5;
}  // namespace

void StageChange::start() {
  if (!parent) parent = gameObject();
  if (PlayerInformation* info = lookUp().info) playerInfo = info->StageMask;
  if (qv::GameObject* mask = playerInfo.get()) mask->setActive(true);
  smoke(true);
  if (auto* a = audioSource.get()) a->play();
  qv::GameObject& self = gameObject();
  // The punch and the move run together for 4 s; the callback follows both, so smoke and rumble
  // stop when the piece arrives.
  sequence = qv::Tweens::sequence(self)
                 .append(qv::Tweens::punchPosition(self, kPunch, kMoveSeconds, 10, 1))
                 .join(qv::Tweens::moveY(self, aim, kMoveSeconds))
                 .appendCallback([this] {
                   smoke(false);
                   if (auto* a = audioSource.get()) a->pause();
                 });
  startRoutine(run());
}

void StageChange::smoke(bool on) {
  if (isNoSmake) return;
  for (auto* s : {SmokeEffect.get(), SmokeEffect2.get()})
    if (s) on ? s->play() : s->stop();
}

qv::Routine StageChange::run() {
  // Counted from start(), so it includes the 4 s outward move and leaves about 26 s at full
  // height.
  co_await qv::wait(kStandUntil);
  qv::GameObject& self = gameObject();
  qv::Tweens::sequence(self)
      .append(qv::Tweens::punchPosition(self, kPunch, kMoveSeconds, 10, 1))
      .join(qv::Tweens::moveY(self, returnPos, kMoveSeconds));
  if (auto* a = audioSource.get()) a->play();
  // The return takes 4 s, which leaves 1 s to spare before the mask goes off and the objects are
  // destroyed.
  co_await qv::wait(kAfterReturn);
  if (qv::GameObject* mask = playerInfo.get()) mask->setActive(false);
  // The root goes with EndEvent; a piece built under another root takes it along.
  if (qv::GameObject* p = parent.get(); p && p != &self) qv::engine().destroy(p);
  EndEvent();
}
