#pragma once
// Hearts, the results panel, the run music and the character's power-state
// objects of the run scene.
#include "engine/core/scene.h"

class CharactorController;
class HPmanager;
class PlayerInformation;

namespace scenes {
HPmanager& addHearts(qv::Scene& scene, CharactorController& chara, PlayerInformation& info);
}
