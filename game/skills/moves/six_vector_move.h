#pragma once
// Shot mode: six aimed shots, one per touch, then the mode ends.
#include "game/skills/moves/skill_move.h"

class SixVectorMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override { isSixVectors = true; }
  void frame() override;

  static constexpr int kShots = 6;  // shots per arming; the loadout quotes it

  bool isSixVectors = false;
  int VectorCount = 0;  // shots fired this run; never reset within it
};
