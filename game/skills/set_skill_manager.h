#pragma once
// The run's skill executor, on the object tagged "SkillManager": picks the run
// music, draws the background in use, arms the equipped special move, and
// every frame drives the touch-aimed modes (warp, shots, dive, helicopter,
// ball excursion, barrier) in that order, since they share the touch flag and
// the latch `once`.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/colliders_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/skills/skill_numbers.h"

class CharactorController;
class TouchField;

class SetSkillManager : public qv::Behaviour {
 public:
  using SkillName = skills::SkillName;
  static constexpr int NoSkill = skills::kNoSkill;

  qv::Template kakasi;             // the scarecrow decoy
  qv::Ref<qv::GameObject> zanzou;  // the character's after-image
  qv::Template sixVector;          // one shot; carries a physics body
  qv::Ref<CharactorController> characterController;
  qv::Ref<qv::GameObject> Character;
  qv::Ref<TouchField> touchField;
  bool isWarp = false, isHeri = false, isOUTBall = false;
  bool isTyakuti = false, isBaria = false;
  bool once = false;         // shared by warp, dive, helicopter and ball mode
  float TyakutiGravity = 0;  // gravity scale while diving
  qv::Ref<qv::GameObject> TyakutiEffects;
  float TyakutiEffectsY = 0;  // height the landing's effect shows at: the floor's top
  qv::Ref<qv::FeedbackSet> TyakutiFire;
  qv::Ref<qv::GameObject> TyakutiCollider, CharaMutekiCollider, CharaCollider;
  float delta = 0;  // helicopter and ball-mode clock, seconds
  qv::Template HeriCop, Present;
  qv::Ref<qv::GameObject> OUTballBody, OUTballHead;
  qv::Ref<qv::Collider2D> headCol;
  qv::Ref<qv::GameObject> CharaButtons, OUTButtons;
  qv::Ref<qv::GameObject> BariaObj;
  bool isDebug = false;
  int debugNum = 0;
  qv::Ref<qv::AudioSource> NowAudio;
  std::vector<qv::Ref<qv::AudioSource>> audioSources;  // music candidates
  std::vector<std::string> sprites;                    // backgrounds, in the shop's order
  qv::Ref<qv::SpriteRenderer> Back;
  bool isdebug = false;
  int debuNum = 0;

  void awake() override;
  void update() override;

  /// Arms or fires special move 0 to 6; any other number does nothing.
  void UseSkill(int skillNum);
  void Warp();
  void Baria();
  void Tyakuti();
  void Heri();
  void OUTBall();

  // What the run did with its skill, for the headless report.
  int skillInForce() const { return skill1; }
  int shotsFired() const { return VectorCount; }
  int warps() const { return warps_; }
  int landings() const { return landings_; }
  int presentsDropped() const { return presents_; }
  int excursions() const { return excursions_; }
  bool heriMoving() const { return isHeriMove; }
  qv::GameObject* helicopter() const { return kari.get(); }

 private:
  void SixVector();
  qv::Routine AfterTyakuti();
  qv::Routine mutekiTime();
  static void setActive(const qv::Ref<qv::GameObject>& o, bool on);

  int skill1 = NoSkill;
  int VectorCount = 0;
  bool isSixVectors = false;
  bool kakasiPending = false;  // the equipped decoy stands in the first frame
  float delta2 = 0;
  bool isHeriMove = false;
  qv::Ref<qv::GameObject> kari;
  int warps_ = 0, landings_ = 0, presents_ = 0, excursions_ = 0;
};
