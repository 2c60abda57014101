#pragma once
// The run scene's registry: every run object that needs a shared reference
// finds this by the tag "PlayerInformation" and reads it from here.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/run/run_music.h"

class ArrowGenerator;
class LevelManager;
class baloon;
class IntarAdManager;

class PlayerInformation : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> Player;           // current target of aimed hazards
  qv::Ref<qv::GameObject> NoMoveBlackBack;  // backdrop that stays still while the stage rotates
  qv::Ref<qv::GameObject> WhiteBack;        // white backdrop for flashes
  qv::Ref<qv::GameObject> NowPlayer;        // always the character
  qv::Ref<qv::GameObject> StageMask;
  qv::Ref<qv::GameObject> CharaMask;
  qv::Ref<qv::GameObject> BackGround;
  qv::Ref<qv::GameObject> AllBlackField;
  qv::Ref<RunMusicOwner> setSkillManager;  // the skill executor: the owner of the run's music
  glm::vec3 PlayerPos{0.0f};
  qv::Ref<ArrowGenerator> TopGenerator;
  qv::Ref<ArrowGenerator> RightGenerator;
  qv::Ref<ArrowGenerator> LeftGenerator;
  qv::Ref<LevelManager> levelManager;
  qv::Ref<baloon> bal;
  qv::Ref<qv::GameObject> RightWall;
  qv::Ref<qv::GameObject> LeftWall;
  qv::Ref<qv::GameObject> ExLoad;
  qv::Ref<qv::GameObject> KamikaihiColl;
  qv::Ref<IntarAdManager> intarAdManager;

  /// Copies the current position of `Player` into `PlayerPos`; keeps the last
  /// value when the target is gone.
  void PlayerPositionGet();

  /// The registry of the loaded run scene, or nullptr outside a run.
  static PlayerInformation* find();
};
