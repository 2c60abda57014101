#pragma once
// An on-screen button that fires one numbered special move on every tap.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class SetSkillManager;

class UseSkillManager : public qv::Behaviour {
 public:
  int skillNum = 0;

  void onEnable() override;
  /// The tap (bound to the button's click).
  void OnClick();

 private:
  qv::Ref<SetSkillManager> setSkillManager;
};
