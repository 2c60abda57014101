#pragma once
// How the stick figure looks in each movement state: the character's animator
// parameters mapped to pose sprites, plus the looks of its power-state materials.
#include <vector>

#include "engine/present/pose_animator.h"

namespace qv {
class GameObject;
}

namespace scenes {

/// The pose rules of the character, first match wins.
std::vector<qv::PoseRule> charactorPoseRules();
/// Adds the pose animator to the character (it reads the character's Animator
/// and sets its SpriteRenderer) and defines the state materials' looks.
void addCharactorPoses(qv::GameObject& chara);

}  // namespace scenes
