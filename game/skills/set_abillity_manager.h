#pragma once
// The ability executor: retunes the character once, when the run starts.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/skills/skill_numbers.h"

class CharactorController;

class SetAbillityManager : public qv::Behaviour {
 public:
  using AbilityName = skills::AbilityName;

  qv::Ref<CharactorController> charactorController;
  bool isDebug = false;
  int debugNum = 0;

  void awake() override;
  /// Applies ability 0 to 3 to the controller; any other number does nothing.
  void UseSkill(int skillNum);

  int abilityInForce() const { return skill2; }

 private:
  int skill2 = skills::kNoSkill;
};
