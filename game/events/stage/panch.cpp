/*
 * Drives a fist whose trigger callbacks choose between pushing and resting, while update() copies
 * that choice to the animator and counts down its stay. Touching the ground arms the fist, and
 * only then can a character wall start punch(). While isPress is set the punch decides the pose,
 * and onTriggerStay() leaves it alone.
 */
#include "game/events/stage/panch.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/shake_tweens.h"
#include "game/events/event_names.h"
#include "game/run/charactor_controller.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"

void Panch::start() {
  if (PlayerInformation* info = lookUp().info)
    if (qv::GameObject* p = info->NowPlayer.get())
      if (auto* c = p->getComponent<CharactorController>()) charactorController = *c;
  isRare = true;  // however it came, the fist runs beside the sequence
  isBack = false;
  isPush = true;
}

void Panch::update() {
  if (auto* a = animator.get()) {
    a->setBool(param::isPush, isPush);
    a->setBool(param::isBack, isBack);
  }
  delta += qv::Time::deltaTime();
  if (delta > span) EndEvent();
}

void Panch::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(tag::Ground)) {
    // From now on the fist is ground for everything that asks, the character included.
    qv::GameObject& self = gameObject();
    self.setTag(tag::Ground);
    if (!self.transform().children().empty())
      self.transform().children().front()->gameObject().setTag(tag::Ground);
    isfirst = false;
    isBack = true;
    isPush = false;
    return;
  }
  // isfirst is true while the fist is off the ground, so a wall met on the way down starts no
  // punch.
  if (isfirst) return;
  if (other.gameObject().compareTag(tag::CharaWall) && !isPress) startRoutine(punch());
}

void Panch::onTriggerStay(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::Ground)) return;
  isfirst = false;
  // Restores the resting pose on contact, except during a punch, whose push pose would otherwise
  // be overwritten straight away.
  if (!isPress) {
    isBack = true;
    isPush = false;
  }
}

void Panch::onTriggerExit(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::Ground)) return;
  isfirst = true;
  isBack = false;
  isPush = true;
}

qv::Routine Panch::punch() {
  // Blocks a second punch until the routine ends: 2 s of push plus 0.3 s of recoil, so 2.3 s in
  // all.
  isPress = true;
  isBack = false;
  isPush = true;
  if (auto* a = audios.get()) a->play();
  if (auto* a = audios2.get()) a->play();
  qv::Tweens::shakeScale(gameObject(), 0.7f, 0.1f, 10, 90, true);
  if (auto* c = charactorController.get()) c->BigJump();
  co_await qv::wait(2);
  isBack = true;
  isPush = false;
  co_await qv::wait(0.3f);
  isPress = false;
}
