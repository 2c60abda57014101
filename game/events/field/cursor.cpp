/*
 * One component plays two roles, chosen by isGenerator: the event that spawns cursors and the
 * cursor that flies. Both use delta as their clock and homing as their counter, but with different
 * meanings. A cursor goes through takeAim() twice in its normal life, first in start() and again
 * before the dash.
 */
#include "game/events/field/cursor.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "game/run/player_information.h"

void Cursor::start() {
  if (isGenerator) return;  // the event does nothing at creation
  if (!sprites.empty())
    if (auto* r = look.get())
      r->sprite =
          sprites[static_cast<size_t>(qv::engine().random().range(0, static_cast<int>(sprites.size())))];
  if (PlayerInformation* info = PlayerInformation::find()) PlayerInfo = *info;
  const glm::vec2 d = takeAim();
  if (auto* b = rg2d.get()) b->setVelocity(speed * d);
}

void Cursor::update() {
  if (isGenerator)
    generatorUpdate();
  else
    cursorUpdate();
}

void Cursor::generatorUpdate() {
  delta += qv::Time::deltaTime();
  if (delta > homingtime) {
    delta = 0;
    // Counts the interval even if no cursor could be spawned, so the event still reaches its end.
    ++homing;
    if (!GenePos.empty() && CursolPrefab) {
      const int j = qv::engine().random().range(0, static_cast<int>(GenePos.size()));
      const glm::vec2 p = GenePos[static_cast<size_t>(j)];
      qv::engine().spawn(CursolPrefab, {p.x, p.y, 0});
    }
  }
  // Spawning goes on at the same pace while the end waits.
  if (homing == homingLimit && !endStarted_) {
    // The count stays at the limit for many frames until the next spawn, so without this latch
    // each of them would start another ending routine.
    endStarted_ = true;
    startRoutine(endAfter());
  }
}

void Cursor::cursorUpdate() {
  const glm::vec3 p = transform().position();
  // A cursor is removed by distance alone; it does not call EndEvent(), so it leaves the
  // director's flag untouched.
  if (std::abs(p.y) > kRemoveBeyond || std::abs(p.x) > kRemoveBeyond) {
    qv::engine().destroy(&gameObject());
    return;
  }
  delta += qv::Time::deltaTime();
  if (delta > homingtime) {
    delta = kTurnPause;
    ++homing;
    // Taken before the tremble and passed on by value: the dash heads for where the target stood a
    // second earlier.
    const glm::vec2 d = takeAim();
    // Trembles where it is while the body keeps its old velocity, then dashes.
    qv::Tweens::shakePosition(gameObject(), kTremble, 0.1f, 10, 90, false, false);
    startRoutine(dashAfter(d));
  }
}

glm::vec2 Cursor::takeAim() {
  if (auto* info = PlayerInfo.get()) {
    // Refreshes PlayerPos, so it has to come before the read below.
    info->PlayerPositionGet();
    aim = info->PlayerPos;
  }
  const glm::vec2 to = glm::vec2(aim) - glm::vec2(transform().position());
  const float len = glm::length(to);
  // Standing on the target gives no direction; the old heading is kept, which also avoids a
  // division by zero.
  if (len > 1e-5f) heading_ = to / len;
  // The angle is measured from the x axis but the picture points up, hence the -90: a target
  // straight to the right gives 0 - 90 = -90 degrees.
  transform().setRotation(glm::degrees(std::atan2(heading_.y, heading_.x)) - 90.0f);
  return heading_;
}

qv::Routine Cursor::endAfter() {
  co_await qv::wait(kEndDelay);
  EndEvent();
}

qv::Routine Cursor::dashAfter(glm::vec2 d) {
  co_await qv::wait(kTremble);
  if (auto* s = audioSource.get()) s->play();
  if (auto* b = rg2d.get()) b->setVelocity(FullSpeed * d);
  dashing_ = true;
}
