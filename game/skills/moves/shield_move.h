#pragma once
// The shield: a barrier that follows the character for the rest of the run.
#include "game/skills/moves/skill_move.h"

class ShieldMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override;
  void frame() override;

  bool isBaria = false;
};
