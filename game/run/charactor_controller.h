#pragma once
// The player's stick figure: four buttons, drive, jumps, contact flags, ceiling
// walk, slide, fast fall, water and speed limits, with animator parameters that
// mirror it all. Pickups, power states and damage reactions share these fields.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/animator.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include <array>
#include <string>

#include "engine/core/scene.h"

namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class HPmanager;
class SetSkillManager;

class CharactorController : public qv::Behaviour {
 public:
  // --- movement configuration and state (in declaration order) ---
  bool isRightWall = false, isLeftWall = false, isGround = false, isCeil = false;
  float speed = 60;           // drive force per physics step
  float WallJumpForce = 20;   // impulse of a wall jump
  float SlidingForce = 0;     // extra horizontal force while sliding
  float jumpForce = 500;      // standing and air jump force
  float BigJumpForce = 0;
  bool isWallJump = false;    // refuses wall jumps while set
  glm::vec2 forceDirectionR{1.0f, 0.5f};   // wall jump off a left wall
  glm::vec2 forceDirectionL{-1.0f, 0.5f};  // wall jump off a right wall
  qv::Ref<qv::Rigidbody2D> rg2d;
  qv::Ref<qv::Animator> anim;
  float velLimit = 0;         // current horizontal speed limit
  float UsualLimit = 0;       // normal horizontal speed limit
  float SlidingLimit = 0;
  float x = 0;                // drive direction: -1, 0 or 1
  float velX = 0;
  float NowGravity = 3;
  float UsualGravity = 3;
  float DownVelocity = 0;     // gravity scale of a fast fall
  bool isDownButton = false, isRightButton = false, isLeftButton = false;
  qv::Ref<qv::GameObject> WallEffectR, WallEffectL;
  qv::Ref<qv::FeedbackSet> wallJumpEffectR, wallJumpEffectL;
  qv::Ref<qv::FeedbackSet> tyakuti;
  bool runOnce = false;
  qv::Ref<qv::FeedbackSet> RunFeel;
  qv::Ref<qv::GameObject> RunFel;
  qv::Ref<qv::GameObject> jumpE;
  qv::Ref<qv::FeedbackSet> jumpEffect;
  bool isWater = false;
  float velLimitY = -8;       // fall-speed cap (a negative velocity)
  bool isWarp = false;
  bool isTyakuti = false;
  float TameTime = 0.5f;      // upward speed above which the rising pose shows
  glm::vec2 UpButton{1.2f, 1.2f}, OriginButton{1.0f, 1.0f};
  qv::Ref<qv::GameObject> Rbuttton, Lbutton, Jbutton, Dbutton;
  int JumpCount = 0;
  int JumpLimit = 0;
  qv::Ref<qv::GameObject> RunSmoke;

  // --- pickups, power states and damage reactions (in declaration order) ---
  float Stime = 0;            // seconds in the speed state
  float Jtime = 0;            // seconds in jump fever
  float UpSpeed = 28;         // drive force during the speed state
  qv::Ref<HPmanager> hpM;
  qv::Ref<qv::FeedbackSet> damageFeel;
  qv::Ref<qv::GameObject> KamikaihiColl;  // the near-miss zone, widened by the speed state
  qv::Ref<qv::FeedbackSet> ItemGetEffectHart, ItemGetEffectPresent, ItemGetEffectSpeed;
  qv::Ref<qv::SpriteRenderer> _renderer;       // hidden and shown by the hit blink
  qv::Ref<qv::SpriteRenderer> spriteRenderer;  // receives the state materials
  qv::Ref<qv::GameObject> Muteki, preCol;      // active during invincibility
  std::string MutekiAudio;                     // music clip of invincibility
  std::string clip;                            // the music saved when invincibility starts
  qv::Ref<SetSkillManager> setSkillManager;
  qv::Ref<qv::Collider2D> DamageCollider;
  qv::Ref<qv::FeedbackSet> JumpFeverFeel;
  qv::Ref<qv::GameObject> zanzou;              // after-image, active in the speed state
  qv::Template kakasi;                         // the scarecrow decoy
  std::array<std::string, 4> ma{"normal", "speed", "jumpfever", "muteki"};  // state looks
  bool OnceGameOver = false;
  float hpN = 0;
  float delta = 0;            // seconds wedged between floor and ceiling
  bool isSpeed = false;
  bool isJumpFever = false;

  void EnterSpeed();
  void EnterJumpFever();
  /// Invincibility for x seconds of game time; every star runs its own sequence,
  /// and overlapping stars end together at the end of the last one.
  qv::Routine MutekiTime(float x);
  /// A star's invincibility is running.
  bool isMuteki() const { return isMuteki_; }
  /// Ends the run from the character (out of stage or crushed), once per run.
  void EndRun();

  // --- button handlers (bound to the on-screen buttons in the scene) ---
  void RightTouch();
  void RightExit();
  void LeftTouch();
  void LeftExit();
  void JumpTouch();
  void JumpExit();
  void downTouch();
  void downExit();
  /// Adds an upward force of BigJumpForce over one physics step.
  void BigJump();

  // --- engine hooks ---
  void fixedUpdate() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onTriggerStay(qv::Collider2D& other) override;
  void onTriggerExit(qv::Collider2D& other) override;

 private:
  void scaleButton(const qv::Ref<qv::GameObject>& button, glm::vec2 scale);
  void setParam(const char* name, bool v);
  static void playFeedback(const qv::Ref<qv::FeedbackSet>& f);
  void placeAt(const qv::Ref<qv::GameObject>& obj, glm::vec3 pos);
  void movementStep();
  void runEndingChecks();
  void powerTimers();
  void takeDamage();
  qv::Routine HitBlink();
  void setMaterial(int i);

  int mutekiSerial_ = 0;  // stars started this run; the latest one ends them
  bool isMuteki_ = false;
};
