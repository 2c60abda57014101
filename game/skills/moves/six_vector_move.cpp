#include "game/skills/moves/six_vector_move.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/touch_field.h"

namespace {
constexpr float kShotSpeed = 8;  // units/s of a shot
}  // namespace

void SixVectorMove::frame() {
  TouchField* touch = owner_.touchField.get();
  qv::GameObject* chara = owner_.Character.get();
  if (!isSixVectors || !touch || !touch->isTouch || !chara) return;
  touch->isTouch = false;
  if (owner_.sixVector) {
    const glm::vec3 from = chara->transform().position();
    glm::vec2 dir = glm::vec2(touch->WorldPosition) - glm::vec2(from);
    // A touch on the character itself still fires: straight up.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
    // The rotation that turns world up onto the direction.
    const float degrees = glm::degrees(std::atan2(-dir.x, dir.y));
    qv::GameObject& shot = qv::engine().spawn(owner_.sixVector, from, degrees);
    if (auto* rb = shot.getComponent<qv::Rigidbody2D>()) rb->setVelocity(dir * kShotSpeed);
  }
  if (++VectorCount >= kShots) isSixVectors = false;
}
