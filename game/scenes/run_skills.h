#pragma once
// The run scene's special moves and abilities: the skill executor with its
// barrier, shots, dive colliders, helicopter, ball excursion and buttons, and
// the ability executor.
#include "engine/core/scene.h"

class CharactorController;
class HPmanager;
class PlayerInformation;
class SetSkillManager;

namespace scenes {
SetSkillManager& addSkills(qv::Scene& scene, qv::GameObject& canvas, CharactorController& c, HPmanager& hp,
                           PlayerInformation& info);
}  // namespace scenes
