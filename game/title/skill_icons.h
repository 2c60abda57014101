#pragma once
// One selectable icon of the loadout page.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class SkillManager;

class SkillIcons : public qv::Behaviour {
 public:
  enum SkillType { Hissatuwaza = 0, Ability = 1 };

  int index = 0;  // within its kind; the number it equips
  int ClickedCount = 0;
  SkillType skillType = Hissatuwaza;
  bool isWakuIn = false;  // equipped: taps are ignored

  void awake() override;
  /// A tap (bound to the icon's button).
  void OnClick();

 private:
  void resolve();
  qv::Ref<SkillManager> skillManager;
  qv::Ref<SkillIcons> skillIcons;
};
