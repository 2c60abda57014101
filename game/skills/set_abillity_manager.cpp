#include "game/skills/set_abillity_manager.h"

#include "engine/core/require.h"
#include "game/run/charactor_controller.h"
#include "game/run/scene_channel.h"

namespace {
// The values each ability writes once.
constexpr float kSpeedUpLimit = 6, kSpeedUpDrive = 90;
constexpr float kJumpPowerForce = 700;
constexpr float kWallPowerForce = 30;
constexpr int kWjumpLimit = 1;
}  // namespace

void SetAbillityManager::awake() {
  skill2 = isDebug ? debugNum : LoadoutNumbers::skill2Num;
  if (skill2 != skills::kNoSkill) UseSkill(skill2);
}

void SetAbillityManager::UseSkill(int skillNum) {
  CharactorController* c = charactorController.get();
  if (!qv::require(c, gameObject(), "CharactorController for the ability")) return;
  switch (skillNum) {
    case skills::speedUp:
      // The controller puts velLimit back to UsualLimit every step on dry
      // ground, so the raised limit becomes the usual one too.
      c->velLimit = kSpeedUpLimit;
      c->UsualLimit = kSpeedUpLimit;
      c->speed = kSpeedUpDrive;
      break;
    case skills::jumpPower:
      c->jumpForce = kJumpPowerForce;
      break;
    case skills::WallPower:
      c->WallJumpForce = kWallPowerForce;
      break;
    case skills::Wjump:
      c->JumpLimit = kWjumpLimit;
      break;
    default:
      break;  // 4 to 9 are named without an effect
  }
}
