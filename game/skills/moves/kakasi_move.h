#pragma once
// The scarecrow move: every use stands a decoy at the template's own place.
#include "game/skills/moves/skill_move.h"

class KakasiMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override;
  /// The equipped decoy waits for the first frame: the director clears the
  /// decoy flag when it starts, and a decoy stood before that would stand unflagged.
  void armAtRunStart() override { pending = true; }
  void frame() override;

  bool pending = false;
};
