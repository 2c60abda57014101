/*
 * Rolls the head sideways by force and swaps the standing character back in when it touches its
 * body. The physics step pushes, the per-frame hook sets gravity and limits the fall, and the
 * trigger handler does the swap through the skill manager's objects.
 */
#include "game/characters/charactor_ball.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/run/charactor_controller.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"
#include "game/skills/touch_field.h"

namespace {
constexpr float kReappearAbove = 0.2f;  // the character stands up a little above the head
}

void CharactorBall::onEnable() { x = 0; }

void CharactorBall::fixedUpdate() {
  // With no button held the push stops, but the velocity is left alone.
  if (!isRightButton && !isLeftButton) return;
  if (auto* rb = rg2d.get()) rb->addForce({x * speed, 0.0f}, qv::ForceMode2D::Force);
}

void CharactorBall::beforeCommon() {
  qv::Rigidbody2D* rb = rg2d.get();
  if (!rb) return;
  rb->setGravityScale(NowGravity);
  const glm::vec2 v = rb->velocity();
  // The limit is negative, so "less than" means falling faster: at -10, a speed of -14 becomes -10
  // while v.x is kept.
  if (v.y < velLimitY) rb->setVelocity({v.x, velLimitY});
}

void CharactorBall::onTriggerEnter(qv::Collider2D& other) {
  AltCharactor::onTriggerEnter(other);
  if (!other.gameObject().compareTag(tag::OUTBody)) return;
  SetSkillManager* s = setSkillManager.get();
  if (!s) return;
  if (auto* o = s->OUTButtons.get()) o->setActive(false);
  if (auto* o = s->CharaButtons.get()) o->setActive(true);
  if (auto* t = s->touchField.get()) t->isTouch = false;
  s->outBall().once = false;
  const glm::vec3 at = transform().position();
  if (auto* o = s->OUTballHead.get()) o->setActive(false);
  if (auto* c = s->headCol.get()) c->setEnabled(false);
  if (auto* o = s->OUTballBody.get()) o->setActive(false);
  if (qv::GameObject* ch = s->Character.get()) {
    ch->transform().setPosition({at.x, at.y + kReappearAbove, 0.0f});
    ch->setActive(true);
  }
}
