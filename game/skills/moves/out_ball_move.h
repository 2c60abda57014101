#pragma once
// Ball mode: a touch sends the character out as a rolling head towards the
// touched point, leaving its body where it stood; the head rolling home ends
// the excursion (CharactorBall). Excursions share a 40 s budget per arming.
#include "engine/routine/routine.h"
#include "game/skills/moves/skill_move.h"

class OUTBallMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override;
  void frame() override;
  bool holdsCharacter() const override { return once; }
  bool steersCharacter() const override { return true; }

  static constexpr int kBallBudget = 40;  // seconds of ball excursions per arming; the loadout quotes it

  bool isOUTBall = false;
  bool once = false;  // out as a ball; cleared when the head comes home
  float delta = 0;    // seconds of excursion spent
  int excursions = 0;

 private:
  void endForTheRun();
  qv::Routine mutekiTime();
};
