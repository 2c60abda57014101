#pragma once
// The player's stick figure: four buttons, drive, jumps, contact flags, ceiling
// walk, slide, fast fall, water and speed limits, with animator parameters that
// mirror it all. Pickups, power states and damage reactions share these fields.
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/animator.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/run/crush_sense.h"
#include "game/run/run_music.h"
#include "game/run/run_names.h"

namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class HPmanager;

class CharactorController : public qv::Behaviour {
 public:
  // --- movement configuration and state (in declaration order) ---
  bool isRightWall = false, isLeftWall = false, isGround = false, isCeil = false;
  // Scene values start at 0 here; the normal ones are in charactor_values.h.
  float speed = 0;                         // drive force per physics step (a force, not a speed)
  float WallJumpForce = 0;                 // impulse of a wall jump
  float SlidingForce = 0;                  // extra horizontal force while sliding
  float jumpForce = 0;                     // standing and air jump: force over one physics step
  float BigJumpForce = 0;                  // the fist's launch: force over one physics step
  bool isWallJump = false;                 // refuses wall jumps while set
  glm::vec2 forceDirectionR{1.0f, 0.5f};   // wall jump off a left wall
  glm::vec2 forceDirectionL{-1.0f, 0.5f};  // wall jump off a right wall
  qv::Ref<qv::Rigidbody2D> rg2d;
  qv::Ref<qv::Animator> anim;
  float velLimit = 0;      // current horizontal speed limit, units/s (absolute)
  float UsualLimit = 0;    // normal horizontal speed limit, units/s
  float SlidingLimit = 0;  // horizontal speed limit while sliding, units/s
  float x = 0;             // drive direction: -1, 0 or 1
  float velX = 0;
  float NowGravity = 3;    // gravity scale to apply (the design's initial value)
  float UsualGravity = 0;  // normal gravity scale
  float DownVelocity = 0;  // a gravity scale, not a velocity: that of a fast fall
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
  float velLimitY = 0;  // fall-speed cap: the lowest vertical velocity, units/s (negative)
  bool isWarp = false;
  bool isTyakuti = false;
  float TameTime = 0.5f;  // a speed, not a time: upward units/s above which the rising pose shows
  glm::vec2 UpButton{1.2f, 1.2f}, OriginButton{1.0f, 1.0f};
  qv::Ref<qv::GameObject> Rbuttton, Lbutton, Jbutton, Dbutton;
  int JumpCount = 0;
  int JumpLimit = 0;
  qv::Ref<qv::GameObject> RunSmoke;

  // --- pickups, power states and damage reactions (in declaration order) ---
  float Stime = 0;     // seconds in the speed state
  float Jtime = 0;     // seconds in jump fever
  float UpSpeed = 28;  // drive force per physics step during the speed state
  qv::Ref<HPmanager> hpM;
  qv::Ref<qv::FeedbackSet> damageFeel;
  qv::Ref<qv::GameObject> KamikaihiColl;  // the near-miss zone, widened by the speed state
  qv::Ref<qv::FeedbackSet> ItemGetEffectHart, ItemGetEffectPresent, ItemGetEffectSpeed;
  qv::Ref<qv::SpriteRenderer> _renderer;       // hidden and shown by the hit blink
  qv::Ref<qv::SpriteRenderer> spriteRenderer;  // receives the state materials
  qv::Ref<qv::GameObject> Muteki, preCol;      // active during invincibility
  std::string MutekiAudio;                     // music clip of invincibility
  std::string clip;                            // the music saved when invincibility starts
  qv::Ref<RunMusicOwner> setSkillManager;      // the skill executor: the owner of the run's music
  qv::Ref<qv::Collider2D> DamageCollider;
  qv::Ref<qv::FeedbackSet> JumpFeverFeel;
  qv::Ref<qv::GameObject> zanzou;  // after-image, active in the speed state
  qv::Template kakasi;             // the scarecrow decoy
  std::array<std::string, 4> ma{material::normal, material::speed, material::jumpfever,
                                material::muteki};  // state looks
  bool OnceGameOver = false;
  float hpN = 0;
  float delta = 0;   // seconds wedged between floor and ceiling
  CrushSense crush;  // which solids the floor and ceiling strips in touch belong to
  bool isSpeed = false;
  bool isJumpFever = false;

  void EnterSpeed();
  void EnterJumpFever();
  /// Invincibility for x seconds of game time; every star runs its own sequence,
  /// and overlapping stars end together at the end of the last one.
  qv::Routine MutekiTime(float x);
  /// A star's invincibility is running.
  bool isMuteki() const { return isMuteki_; }
  /// Ends the run from the character (out of stage or crushed), once per run;
  /// `cause` is what the run's hit list names.
  void EndRun(const std::string& cause = "run ended");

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
  /// A damage contact with `hazard`, outside the no-damage window.
  void takeDamage(const qv::GameObject& hazard);
  /// A bonus object ("score"): pays its score and runs its opening on this behaviour.
  void payBonus(const qv::GameObject& o);
  qv::Routine HitBlink();
  void setMaterial(int i);

  int mutekiSerial_ = 0;  // stars started this run; the latest one ends them
  bool isMuteki_ = false;
};
