#pragma once
// Carries its copy of the special-move numbering and nothing else.
#include "game/skills/skill_numbers.h"

struct AbilityManager {
  using SkillName = skills::SkillName;
};
