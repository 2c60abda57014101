/*
 * Follows the character and adds reported near misses to WorldManager's shared count and score.
 */
#include "game/run/kaihi_manager.h"

#include "engine/core/engine.h"
#include "game/run/world_manager.h"

void KaihiManager::update() {
  if (auto* c = charactor.get()) transform().setPosition(c->transform().position());
}

void KaihiManager::Kamikaihi(glm::vec2 pos) {
  if (auto* f = feel.get()) f->play();
  // Without a template the near miss still pays; only the word is skipped.
  qv::GameObject* word = kamikaihiPrefab ? &qv::engine().spawn(kamikaihiPrefab) : nullptr;
  WorldManager::KamikaihiNum += 1;
  WorldManager::score += thisScore;
  if (word) word->transform().setPosition({pos.x, pos.y, 0});
}
