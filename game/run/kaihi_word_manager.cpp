/*
 * Picks a random sprite, then one tween both grows the word and times its destruction.
 */
#include "game/run/kaihi_word_manager.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"

void KaihiWordManager::start() {
  // With an empty list the renderer keeps its sprite.
  if (!sprites.empty()) {
    const int i = qv::engine().random().range(0, static_cast<int>(sprites.size()));
    if (auto* r = spriteRenderer.get()) r->sprite = sprites[static_cast<size_t>(i)];
  }
  const glm::vec3 s = transform().localScale();
  qv::GameObject* self = &gameObject();
  // The factor multiplies the starting size: 0.5 with scale 2 ends at 1.
  qv::Tweens::scale(gameObject(), glm::vec3(s.x * scale, s.y * scale, s.z), time)
      .setEase(qv::Ease::OutBounce)
      .onComplete([self] { qv::engine().destroy(self); });
}
