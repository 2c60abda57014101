#include "game/skills/moves/out_ball_move.h"

#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/touch_field.h"

namespace {
constexpr float kBallLaunchForce = 800;  // continuous force of the launch, one step
constexpr float kHeadGrace = 0.5f;       // seconds before the head can meet its body
}  // namespace

void OUTBallMove::arm() {
  if (isOUTBall) return;  // a budget being spent is not topped up
  isOUTBall = true;
  delta = 0;
}

void OUTBallMove::frame() {
  TouchField* touch = owner_.touchField.get();
  if (!isOUTBall || !touch || !touch->isTouch) return;
  // The touch flag stays set during an excursion: the budget runs only then
  // (and for the touch that launches), not while another move has the character.
  if (!once && (!owner_.steering(*this) || owner_.characterHeldByAnother(*this))) return;
  delta += qv::Time::deltaTime();
  if (delta > kBallBudget) {
    endForTheRun();
    return;
  }
  if (once) return;
  qv::GameObject* chara = owner_.Character.get();
  qv::GameObject* head = owner_.OUTballHead.get();
  qv::GameObject* body = owner_.OUTballBody.get();
  if (!chara || !head || !body) return;
  once = true;
  ++excursions;
  show(owner_.CharaButtons, false);
  show(owner_.OUTButtons, true);
  chara->setActive(false);
  const glm::vec3 at = chara->transform().position();
  head->transform().setPosition(at);
  body->transform().setPosition(at);
  auto* rb = head->getComponent<qv::Rigidbody2D>();
  if (rb) rb->setVelocity({0, 0});
  head->setActive(true);  // the head drops the last excursion's drive as it wakes
  body->setActive(true);
  glm::vec2 dir = glm::vec2(touch->WorldPosition) - glm::vec2(at);
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
  if (rb) rb->addForce(dir * kBallLaunchForce, qv::ForceMode2D::Force);
  owner_.startRoutine(mutekiTime());
}

void OUTBallMove::endForTheRun() {
  isOUTBall = false;
  show(owner_.CharaButtons, true);
  show(owner_.OUTButtons, false);
  if (auto* t = owner_.touchField.get()) t->isTouch = false;
  once = false;
  show(owner_.Character, true);  // where it was last left, not at the head
  show(owner_.OUTballHead, false);
  show(owner_.OUTballBody, false);
}

qv::Routine OUTBallMove::mutekiTime() {
  co_await qv::wait(kHeadGrace);
  if (auto* col = owner_.headCol.get()) col->setEnabled(true);
}
