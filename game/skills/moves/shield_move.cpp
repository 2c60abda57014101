/*
 * Arming shows the barrier object, and from then on each frame copies the character's position
 * onto it.
 */
#include "game/skills/moves/shield_move.h"

#include "game/skills/set_skill_manager.h"

void ShieldMove::arm() {
  isBaria = true;
  show(owner_.BariaObj, true);
}

void ShieldMove::frame() {
  if (!isBaria) return;
  qv::GameObject* barrier = owner_.BariaObj.get();
  qv::GameObject* chara = owner_.Character.get();
  if (barrier && chara) barrier->transform().setPosition(chara->transform().position());
}
