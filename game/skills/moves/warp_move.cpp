#include "game/skills/moves/warp_move.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/charactor_controller.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/touch_field.h"

namespace {
constexpr float kWarpTime = 0.3f;  // seconds a warp takes

// The clamp of one axis to [lo, hi]; the middle when the room is too small.
float within(float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; }
}  // namespace

void WarpMove::arm() {
  show(owner_.zanzou, true);
  isWarp = true;
}

glm::vec3 WarpMove::target(glm::vec3 touched) const {
  const qv::GameObject* room = owner_.WarpRoom.get();
  if (!room) return touched;
  // In the room's own space, which rides with the stage (moved, tilted, shrunk).
  const qv::Transform& t = room->transform();
  const glm::vec3 scale = t.lossyScale();
  const float sx = std::max(std::abs(scale.x), 1e-4f), sy = std::max(std::abs(scale.y), 1e-4f);
  const glm::vec2 half = owner_.WarpRoomSize * 0.5f;
  const float margin = owner_.WarpRoomMargin;
  const glm::vec2 body = owner_.WarpCharaSize;  // feet at the character's origin
  glm::vec3 p = t.inverseTransformPoint(touched);
  const float side = (body.x / 2 + margin) / sx;
  p.x = within(p.x, -half.x + side, half.x - side);
  p.y = within(p.y, -half.y + margin / sy, half.y - (body.y + margin) / sy);
  glm::vec3 w = t.transformPoint(p);
  w.z = 0;
  return w;
}

void WarpMove::frame() {
  TouchField* touch = owner_.touchField.get();
  CharactorController* c = owner_.characterController.get();
  qv::GameObject* chara = owner_.Character.get();
  if (!isWarp || once || !touch || !touch->isTouch || !c || !chara) return;
  if (!owner_.steering(*this) || owner_.characterHeldByAnother(*this)) return;
  show(owner_.zanzou, true);
  once = true;
  c->isWarp = true;
  ++warps;
  const glm::vec3 to = target(touch->WorldPosition);
  // Facing follows the touch, as the player aimed it.
  chara->transform().setLocalScale({touch->WorldPosition.x < 0 ? 1.0f : -1.0f, 1.0f, 1.0f});
  qv::Ref<SetSkillManager> self(owner_);
  qv::Tweens::move(*chara, to, kWarpTime).onComplete([self] {
    if (SetSkillManager* s = self.get()) s->warp().landed();
  });
}

void WarpMove::landed() {
  show(owner_.zanzou, false);
  if (qv::GameObject* ch = owner_.Character.get()) {
    if (auto* rb = ch->getComponent<qv::Rigidbody2D>()) rb->setVelocity({0, 0});
  }
  if (auto* ctl = owner_.characterController.get()) ctl->isWarp = false;
  once = false;
  if (auto* t = owner_.touchField.get()) t->isTouch = false;
}
