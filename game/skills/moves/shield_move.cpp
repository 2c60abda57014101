#include "game/skills/moves/shield_move.h"

#include "game/skills/set_skill_manager.h"

void ShieldMove::arm() {
  isBaria = true;
  if (auto* b = owner_.BariaObj.get()) b->setActive(true);
}

void ShieldMove::frame() {
  if (!isBaria) return;
  qv::GameObject* barrier = owner_.BariaObj.get();
  qv::GameObject* chara = owner_.Character.get();
  if (barrier && chara) barrier->transform().setPosition(chara->transform().position());
}
