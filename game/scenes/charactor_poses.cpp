#include "game/scenes/charactor_poses.h"

#include "engine/core/game_object.h"
#include "engine/present/animator.h"
#include "engine/present/material_looks.h"
#include "engine/present/sprite_renderer.h"
#include "game/run/run_names.h"

using namespace qv;

namespace scenes {
namespace {
PoseCondition on(const char* p) { return {PoseCondition::IsTrue, p}; }
PoseCondition faster(const char* p, float v) { return {PoseCondition::Greater, p, v}; }
}  // namespace

std::vector<PoseRule> charactorPoseRules() {
  // Order matters: skill and surface states first, then air, then ground.
  return {
      {{on(param::isGameOver)}, {"chara_gameover"}, 1, false},
      {{on(param::isWarp)}, {"chara_warp"}},
      {{on(param::isTyakuti)}, {"chara_dive"}},
      {{on(param::isCeil), on(param::CeilWalk)},
       {"chara_ceilwalk1", "chara_ceilwalk2"},
       8},  // upside down on the ceiling
      {{on(param::isCeil)}, {"chara_ceil"}},
      {{on(param::isClimb)}, {"chara_climb1", "chara_climb2"}, 6},
      {{on(param::isWallJump)}, {"chara_walljump"}},
      {{on(param::isSliding)}, {"chara_slide"}},
      {{on(param::isDown)}, {"chara_crouch"}},
      {{on(param::isBigJump)}, {"chara_rising"}},
      {{on(param::isFall)}, {"chara_fall"}},
      {{on(param::isJump)}, {"chara_jump"}},
      {{on(param::isTame)}, {"chara_crouch"}},
      // "speed" is |drive direction x drive force|: 60 while a direction is held.
      {{faster(param::speed, 1)}, {"chara_run1", "chara_run2", "chara_run3", "chara_run4"}, 12},
      {{}, {"chara_idle", "chara_idle2"}, 1.5f},
  };
}

void addCharactorPoses(GameObject& chara) {
  auto& poses = chara.addComponent<PoseAnimator>();
  poses.animator = chara.getComponent<Animator>();
  poses.target = chara.getComponent<SpriteRenderer>();
  poses.setRules(charactorPoseRules());
  // The controller's state materials: speed glows cyan, jump fever lime, invincibility gold.
  MaterialLooks::define(material::speed, {{0.6f, 0.95f, 1.0f, 1}, 3, true});
  MaterialLooks::define(material::jumpfever, {{0.75f, 1.0f, 0.45f, 1}, 3, true});
  MaterialLooks::define(material::muteki, {{1.0f, 0.85f, 0.3f, 1}, 6, true});
}

}  // namespace scenes
