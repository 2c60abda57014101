#pragma once
// Small helpers every arrow kind shares: facing a direction and the all-black look.
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"
#include "game/run/world_manager.h"

namespace arrows {

/// Turns the object so its up axis points along d (arrows fly nose-up in local space).
inline void turnAlong(qv::GameObject& obj, glm::vec2 d) {
  if (d.x == 0 && d.y == 0) return;
  obj.transform().setRotation(glm::degrees(std::atan2(d.y, d.x)) - 90.0f);
}

inline glm::vec2 towards(glm::vec3 from, glm::vec3 to) {
  const glm::vec2 d(to.x - from.x, to.y - from.y);
  const float len = glm::length(d);
  return len > 1e-6f ? d / len : glm::vec2(0, -1);
}

/// The all-black storm's tint: black the first frame the storm is seen, white the
/// first frame its end is seen; each once per arrow.
struct AllBlackLook {
  bool blacked = false;
  bool restored = false;

  void update(const qv::Ref<qv::SpriteRenderer>& sprite) {
    qv::SpriteRenderer* r = sprite.get();
    if (!r) return;
    if (!blacked && WorldManager::isAllBlack) {
      blacked = true;
      r->color = {0, 0, 0, 1};
    }
    if (!restored && WorldManager::isEnd) {
      restored = true;
      r->color = {1, 1, 1, 1};
    }
  }
  /// Stays black from now on, whatever the storm does.
  void lockBlack(const qv::Ref<qv::SpriteRenderer>& sprite) {
    blacked = restored = true;
    if (auto* r = sprite.get()) r->color = {0, 0, 0, 1};
  }
};

}  // namespace arrows
