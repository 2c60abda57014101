#pragma once
// Warp mode: each touch moves the character to the touched point in 0.3 s.
// The point is kept inside the stage's inner room, so a touch under the floor,
// on a wall or in a screen corner lands the character on the stage instead.
#include <glm/glm.hpp>

#include "game/skills/moves/skill_move.h"

class WarpMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override;
  void frame() override;
  bool holdsCharacter() const override { return once; }
  bool steersCharacter() const override { return true; }

  /// Where a warp aimed at `touched` ends: the nearest point at which the
  /// whole character stands inside the room (world units).
  glm::vec3 target(glm::vec3 touched) const;
  /// The end of the flight (the tween's completion).
  void landed();

  bool isWarp = false;  // armed for the rest of the run
  bool once = false;    // a warp is in flight
  int warps = 0;
};
