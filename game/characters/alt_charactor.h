#pragma once
// What the two further character controllers share: the same four buttons,
// contact flags, jumps and one wall jump per stay in the air, the speed state,
// water, and their few pickups. Neither loses hearts.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"

namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class HPmanager;
class SetSkillManager;

class AltCharactor : public qv::Behaviour {
 public:
  bool isRightWall = false, isLeftWall = false, isGround = false, isCeil = false;
  float speed = 0;          // drive force per physics step
  float WallJumpForce = 0;  // impulse of a wall jump
  float SlidingForce = 0;
  float jumpForce = 0;      // force over one physics step
  bool isWallJump = false;  // one wall jump per stay in the air
  glm::vec2 forceDirectionR{1.0f, 0.5f};
  glm::vec2 forceDirectionL{-1.0f, 0.5f};
  qv::Ref<qv::Rigidbody2D> rg2d;
  float velLimit = 0;  // horizontal speed limit, units/s
  float NowGravity = 3;
  float UsualGravity = 0;
  float DownVelocity = 0;
  float velLimitY = 0;  // fall-speed cap, units/s (negative)
  bool isDownButton = false, isRightButton = false, isLeftButton = false;
  bool isJump = false;  // the jump request, taken by the next frame
  qv::Ref<qv::GameObject> WallEffectR, WallEffectL, jumpE;
  qv::Ref<qv::FeedbackSet> wallJumpEffectR, wallJumpEffectL, jumpEffect;
  qv::Ref<HPmanager> hpM;
  qv::Ref<qv::SpriteRenderer> _renderer;
  float Stime = 0;
  qv::Ref<qv::FeedbackSet> ItemGetEffect;
  qv::Ref<SetSkillManager> setSkillManager;
  float x = 0;  // drive direction

  void RightTouch();
  void LeftTouch();
  void RightExit();
  void LeftExit();
  void downTouch();
  void downExit();
  void JumpTouch();
  void JumpExit();

  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onTriggerStay(qv::Collider2D& other) override;
  void onTriggerExit(qv::Collider2D& other) override;

  int wallJumps() const { return wallJumps_; }
  int jumps() const { return jumps_; }

 protected:
  /// Runs first in every frame, before the shared steps.
  virtual void beforeCommon() {}
  static constexpr float UpSpeed = 28;  // drive of the speed state

 private:
  qv::Routine HitBlink();
  static void play(const qv::Ref<qv::FeedbackSet>& f);
  int wallJumps_ = 0, jumps_ = 0;
};
