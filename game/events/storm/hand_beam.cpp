/*
 * Serves several roles through one class, chosen by flags: a manager that spawns hands, a hand
 * that charges and fires a beam, a barrage object, and a watcher that ends the hit box with its
 * particles. Begin() picks between managerLoop() and handSequence(), while BeamOsuna() is started
 * separately. spawnHand() links the roles by writing the target and return positions into the new
 * hand, which reads them later in handSequence(). The manager ends the event; a hand destroys only
 * itself.
 */
#include "game/events/storm/hand_beam.h"

#include "engine/core/engine.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"

void HandBeam::start() {
  setBeam(false);
  startRoutine(Begin());
}

void HandBeam::update() {
  if (!isParticle) return;
  // The particle role: the hit box goes off when the beam's effect has stopped.
  qv::ParticleSystem* p = particle.get();
  if (!p) return;
  const bool playing = !p->isStopped();
  // Acts only on the change from playing to stopped, so a system that has not played yet leaves
  // the hit box alone.
  if (particleWasPlaying_ && !playing)
    if (auto* h = hitBox.get()) h->setEnabled(false);
  particleWasPlaying_ = playing;
}

void HandBeam::setBeam(bool on) {
  if (auto* h = hitBox.get()) h->setEnabled(on);
  if (auto* b = beamLook.get()) b->setActive(on);
}

qv::Routine HandBeam::Begin() {
  // Gives the spawner time to fill in a new hand: spawnHand() and BeamOsuna() set positions and
  // isOsuna2 after the spawn, and they are read after this wait.
  co_await qv::wait(1.0f);
  // The barrage object does nothing by itself; its hands come from BeamOsuna().
  if (isOsuna) co_return;
  num = qv::engine().random().range(0, 3);
  handNum = handsFor(num);
  if (isManager) {
    co_await managerLoop();
  } else if (isOsuna2 || isHand) {
    co_await qv::wait(0.5f);
    co_await handSequence();
  }
}

qv::GameObject& HandBeam::spawnHand(glm::vec2 at, int direction, glm::vec2 moveTo) {
  qv::GameObject& h =
      qv::engine().spawn(handPrefab, {at.x, at.y, 0}, handPrefab.rotation + static_cast<float>(direction));
  go = h;
  if (!handColors.empty()) {
    k = qv::engine().random().range(0, static_cast<int>(handColors.size()));
    if (HandBeam* hb = h.getComponent<HandBeam>())
      if (auto* l = hb->look.get()) l->sprite = handColors[static_cast<size_t>(k)];
  }
  if (HandBeam* hb = h.getComponent<HandBeam>()) {
    hb->myHandMove = moveTo;
    // The spawn point doubles as the place the hand withdraws to.
    hb->ReturnPos = at;
  }
  return h;
}

qv::Routine HandBeam::managerLoop() {
  std::vector<glm::vec2>* pos[3] = {&HandPositions, &HandPositions2, &HandPositions3};
  std::vector<int>* dir[3] = {&handDirections, &handDirections2, &handDirections3};
  std::vector<glm::vec2>* mov[3] = {&HandMovePos, &HandMovePos2, &HandMovePos3};
  // References, not copies: the erasing below uses up this object's own lists.
  auto& P = *pos[num];
  auto& D = *dir[num];
  auto& M = *mov[num];
  for (int i = 0; i < handNum; ++i) {
    // A set that runs short (bad template data) spawns what it has.
    const size_t n = std::min({P.size(), D.size(), M.size()});
    if (n > 0) {
      listPos = qv::engine().random().range(0, static_cast<int>(n));
      const auto at = static_cast<std::ptrdiff_t>(listPos);
      spawnHand(P[static_cast<size_t>(listPos)], D[static_cast<size_t>(listPos)],
                M[static_cast<size_t>(listPos)]);
      // No place twice in one event.
      P.erase(P.begin() + at);
      // The same index goes from all three lists, so each remaining position keeps its own
      // direction and target.
      D.erase(D.begin() + at);
      M.erase(M.begin() + at);
    }
    co_await qv::wait(0.4f);
  }
  // A hand needs about 7.4 s from its start to its removal, so the last one is gone well before
  // the event ends.
  co_await qv::wait(12.0f);
  EndEvent();
}

qv::Routine HandBeam::handSequence() {
  // The slide runs alongside the wait: the hand is in place 1.5 s before it charges.
  qv::Tweens::move(gameObject(), {myHandMove.x, myHandMove.y, 0}, 1.0f);
  co_await qv::wait(1.5f);
  qv::Tweens::shakePosition(gameObject(), 1.0f, 0.2f, 10, 90, false, true);
  if (auto* c = charge.get()) c->play();
  if (auto* a = aimLine.get()) a->setActive(true);
  // The 1 s shake ends 0.3 s before the beam, and the aim line shows for the whole 1.3 s as a
  // warning.
  co_await qv::wait(1.3f);
  if (auto* a = aimLine.get()) a->setActive(false);
  setBeam(true);
  if (auto* c = charge.get()) c->stop();
  if (auto* f = feel.get()) f->play();
  // The beam can hit for 0.6 s, since setBeam() switches hit box and picture together.
  co_await qv::wait(0.6f);
  setBeam(false);
  co_await qv::wait(1.0f);
  qv::GameObject* self = &gameObject();
  qv::Tweens::move(gameObject(), {ReturnPos.x, ReturnPos.y, 0}, 1.5f).onComplete([self] {
    qv::engine().destroy(self);
  });
}

qv::Routine HandBeam::BeamOsuna() {
  // Runs on the push button: the barrage object is held by handle.
  qv::Ref<HandBeam> self(this);
  const size_t n = std::min({HandPositions4.size(), handDirections4.size(), HandMovePos4.size()});
  for (size_t i = 0; i < 8; ++i) {
    // The handle is read again after each wait, because the barrage object may have been destroyed
    // meanwhile.
    HandBeam* me = self.get();
    if (!me) co_return;
    // Lists shorter than 8 spawn fewer hands, but the loop still takes its full 3.2 s. Entries are
    // used in order and are not erased.
    if (i < n) {
      qv::GameObject& h = me->spawnHand(me->HandPositions4[i], me->handDirections4[i], me->HandMovePos4[i]);
      // Without this flag, a prefab that does not have isHand set would stop in Begin() and never
      // fire.
      if (HandBeam* hb = h.getComponent<HandBeam>()) hb->isOsuna2 = true;
    }
    co_await qv::wait(0.4f);
  }
  if (HandBeam* me = self.get()) qv::engine().destroy(&me->gameObject());
}
