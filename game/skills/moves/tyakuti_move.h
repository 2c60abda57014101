#pragma once
// The dive: a touch while airborne drops the character fast, unhurt; the
// landing bursts a shock wave, shakes the camera and puts the normal fall back.
#include "engine/routine/routine.h"
#include "game/skills/moves/skill_move.h"

class TyakutiMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override { isTyakuti = true; }
  void frame() override;
  bool holdsCharacter() const override { return diving; }
  bool steersCharacter() const override { return true; }

  bool isTyakuti = false;  // armed for the rest of the run
  bool once = false;       // this dive has landed
  bool diving = false;     // from the dive's start to its landing
  int landings = 0;

 private:
  qv::Routine AfterTyakuti();
};
