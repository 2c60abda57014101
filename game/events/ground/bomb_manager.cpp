/*
 * Plays two roles from one class, chosen by isManager. The event object spawns bombs from a
 * routine, then ends the event after a fixed wait. A bomb sits idle until its first collision,
 * which starts the fuse and blast routine that finally destroys it. The two roles exchange nothing
 * after a spawn, so the end of the event rests on its own clock and not on the bombs being
 * finished.
 */
#include "game/events/ground/bomb_manager.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"

void BombManager::start() {
  if (isManager) startRoutine(drops());
}

qv::Routine BombManager::drops() {
  co_await qv::wait(kFirstDrop);
  auto& rnd = qv::engine().random();
  for (int k = 0; k < kBombs; ++k) {
    if (BombPosX.empty()) break;  // a list shorter than six: no place left
    // The upper bound is excluded, so the draw is a valid index into the places still left.
    const int index = rnd.range(0, static_cast<int>(BombPosX.size()));
    qv::engine().spawn(Bomb, {BombPosX[static_cast<size_t>(index)], BombPosY, 0});
    if (auto* s = audioSource.get()) s->play();
    // Striking the place off keeps two bombs from sharing an x. It has to follow the spawn, which
    // still reads the entry at this index.
    BombPosX.erase(BombPosX.begin() + index);
    co_await qv::wait(kDropGap);
  }
  // The gap after the last drop runs as well: with six places the last bomb comes at 9.5 s, the
  // loop ends at 11 s and the event at 15 s.
  co_await qv::wait(kEndWait);
  EndEvent();
}

void BombManager::onCollisionEnter(qv::Collision2D&) {
  if (isManager || once) return;
  // Set here, in the same callback: a second contact of this step starts nothing.
  once = true;
  startRoutine(explode());
}

qv::Routine BombManager::explode() {
  // The fuse shows: the bomb quivers until it bursts.
  qv::Tweens::shakeScale(gameObject(), kFuse, 0.15f, 20, 90, false);
  co_await qv::wait(kFuse);
  if (auto* r = look.get()) r->setEnabled(false);
  if (auto* c = coll2D.get()) c->setEnabled(false);
  if (auto* c = coll.get()) c->setEnabled(true);
  if (auto* f = crashFeel.get()) f->play();
  if (auto* d = DamageCol.get()) d->setEnabled(true);
  if (auto* b = blastLook.get()) b->setEnabled(true);
  if (auto* rb = rg2d.get()) {
    // Adds the rotation freeze to whatever constraints are already set. With gravity and velocity
    // cleared too, the blast stays where the bomb burst.
    rb->setConstraints(rb->constraints() | qv::RigidbodyConstraints2D::FreezeRotation);
    rb->setGravityScale(0);
    rb->setVelocity({0, 0});
  }
  co_await qv::wait(kBlast);
  if (auto* d = DamageCol.get()) d->setEnabled(false);
  if (auto* b = blastLook.get()) b->setEnabled(false);
  co_await qv::wait(kAfterBlast);
  qv::engine().destroy(&gameObject());
}
