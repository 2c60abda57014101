/*
 * Runs the dive in two halves. frame() uses up a touch and, if the character is airborne and free,
 * swaps its colliders and sets the dive's fall values; AfterTyakuti() waits for the ground,
 * restores them and plays the landing. The halves meet through once, diving and the controller's
 * own isTyakuti flag.
 */
#include "game/skills/moves/tyakuti_move.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/shake_tweens.h"
#include "game/run/charactor_controller.h"
#include "game/run/charactor_values.h"
#include "game/run/run_names.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/touch_field.h"

namespace {
constexpr float kDiveFallCap = -20;   // units/s while diving
constexpr float kWaveSeconds = 0.5f;  // the shock wave's life
constexpr float kAfterWave = 0.5f;    // then the dive is over
}  // namespace

void TyakutiMove::frame() {
  if (!isTyakuti) return;
  CharactorController* c = owner_.characterController.get();
  TouchField* touch = owner_.touchField.get();
  if (c && touch && touch->isTouch && owner_.steering(*this)) {
    // A touch on the ground, a wall or the ceiling, or while another move has
    // the character, is used up without effect.
    touch->isTouch = false;
    const bool airborne = !c->isGround && !c->isCeil && !c->isRightWall && !c->isLeftWall;
    if (airborne && !diving && !owner_.characterHeldByAnother(*this)) {
      once = false;
      diving = true;
      show(owner_.CharaCollider, false);
      show(owner_.CharaMutekiCollider, true);
      if (qv::GameObject* ch = owner_.Character.get()) {
        if (auto* rb = ch->getComponent<qv::Rigidbody2D>()) rb->setVelocity({0, 0});
      }
      // These two fall values stay on the controller until AfterTyakuti() writes the normal ones
      // back.
      c->velLimitY = kDiveFallCap;
      c->NowGravity = owner_.TyakutiGravity;
      c->isTyakuti = true;
    }
  }
  // Started on every armed frame as the landing check: the routine ends at its first test unless a
  // dive has reached the ground.
  owner_.startRoutine(AfterTyakuti());
}

qv::Routine TyakutiMove::AfterTyakuti() {
  CharactorController* c = owner_.characterController.get();
  // The controller's isTyakuti stays set through both waits, one second in all, while frame()
  // keeps starting this routine; once stops the same landing from being handled again.
  if (!c || !c->isGround || !c->isTyakuti || once) co_return;
  once = true;
  // Cleared before the waits, so the other moves can have the character while the wave still runs.
  diving = false;
  ++landings;
  show(owner_.CharaCollider, true);
  show(owner_.CharaMutekiCollider, false);
  show(owner_.TyakutiCollider, true);
  if (qv::GameObject* fx = owner_.TyakutiEffects.get()) {
    const float x = owner_.Character ? owner_.Character->transform().position().x : 0.0f;
    fx->transform().setPosition({x, owner_.TyakutiEffectsY, 0.0f});
  }
  if (auto* f = owner_.TyakutiFire.get()) f->play();
  if (qv::GameObject* cam = qv::engine().findWithTag(tag::MainCamera)) {
    qv::Tweens::shakePosition(*cam, 0.5f, 0.4f, 10, 90, false, true);
  }
  c->velLimitY = chara::kFallSpeedCap;
  c->NowGravity = chara::kNormalGravity;
  co_await qv::wait(kWaveSeconds);
  show(owner_.TyakutiCollider, false);
  co_await qv::wait(kAfterWave);
  // Fetched again because the controller may have gone during the waits.
  if (auto* ctl = owner_.characterController.get()) ctl->isTyakuti = false;
}
