#pragma once
// The run's skill executor, on the object tagged "SkillManager": picks the run
// music, draws the background in use, arms the equipped special move, and
// every frame steps the moves (warp, shots, dive, helicopter, ball excursion,
// barrier, in that order, since they share the touch flag). Each move is its
// own executor with its own state (game/skills/moves/); this object holds the
// scene's objects they work on.
#include <array>
#include <glm/glm.hpp>
#include <memory>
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
#include "game/run/run_music.h"
#include "game/skills/moves/heri_move.h"
#include "game/skills/moves/kakasi_move.h"
#include "game/skills/moves/out_ball_move.h"
#include "game/skills/moves/shield_move.h"
#include "game/skills/moves/six_vector_move.h"
#include "game/skills/moves/tyakuti_move.h"
#include "game/skills/moves/warp_move.h"
#include "game/skills/skill_numbers.h"

class CharactorController;
class TouchField;

class SetSkillManager : public RunMusicOwner {
 public:
  using SkillName = skills::SkillName;
  static constexpr int NoSkill = skills::kNoSkill;

  qv::Template kakasi;             // the scarecrow decoy
  qv::Ref<qv::GameObject> zanzou;  // the character's after-image
  qv::Template sixVector;          // one shot; carries a physics body
  qv::Ref<CharactorController> characterController;
  qv::Ref<qv::GameObject> Character;
  qv::Ref<TouchField> touchField;
  // The stage's inner room that warps stay in: an object riding with the stage
  // at the room's centre, the room's size in its local space, the character's
  // size (feet at its origin, world units) and the room kept clear around it.
  qv::Ref<qv::GameObject> WarpRoom;
  glm::vec2 WarpRoomSize{0.0f};
  glm::vec2 WarpCharaSize{0.0f};
  float WarpRoomMargin = 0;
  float TyakutiGravity = 0;  // gravity scale while diving
  qv::Ref<qv::GameObject> TyakutiEffects;
  float TyakutiEffectsY = 0;  // height the landing's effect shows at: the floor's top
  qv::Ref<qv::FeedbackSet> TyakutiFire;
  qv::Ref<qv::GameObject> TyakutiCollider, CharaMutekiCollider, CharaCollider;
  qv::Template HeriCop, Present;
  qv::Ref<qv::GameObject> OUTballBody, OUTballHead;
  qv::Ref<qv::Collider2D> headCol;
  qv::Ref<qv::GameObject> CharaButtons, OUTButtons;
  qv::Ref<qv::GameObject> BariaObj;
  bool isDebug = false;
  int debugNum = 0;
  std::vector<qv::Ref<qv::AudioSource>> audioSources;  // music candidates
  std::vector<std::string> sprites;                    // backgrounds, in the shop's order
  qv::Ref<qv::SpriteRenderer> Back;
  bool isdebug = false;
  int debuNum = 0;

  SetSkillManager();
  void awake() override;
  void update() override;

  /// Arms or fires special move 0 to 6; any other number does nothing.
  void UseSkill(int skillNum);
  // One move's frame step each (the executor calls them every frame).
  void Warp() { warp().frame(); }
  void Baria() { shield().frame(); }
  void Tyakuti() { tyakuti().frame(); }
  void Heri() { heri().frame(); }
  void OUTBall() { outBall().frame(); }

  /// Another move than `asking` has the character to itself right now.
  bool characterHeldByAnother(const SkillMove& asking) const;
  /// `move` is the steering move armed last, the one that takes the touches.
  bool steering(const SkillMove& move) const { return steering_ == &move; }

  KakasiMove& kakasiMove() { return *kakasi_; }
  ShieldMove& shield() { return *shield_; }
  WarpMove& warp() { return *warp_; }
  SixVectorMove& sixVectors() { return *sixVectors_; }
  TyakutiMove& tyakuti() { return *tyakuti_; }
  HeriMove& heri() { return *heri_; }
  OUTBallMove& outBall() { return *outBall_; }

  // What the run did with its skill, for the headless report.
  int skillInForce() const { return skill1; }
  int shotsFired() const { return sixVectors_->VectorCount; }
  int warps() const { return warp_->warps; }
  int landings() const { return tyakuti_->landings; }
  int presentsDropped() const { return heri_->presents; }
  int excursions() const { return outBall_->excursions; }
  bool heriMoving() const { return heri_->isHeriMove; }
  qv::GameObject* helicopter() const { return heri_->kari.get(); }

 private:
  int skill1 = NoSkill;
  std::unique_ptr<KakasiMove> kakasi_;
  std::unique_ptr<ShieldMove> shield_;
  std::unique_ptr<WarpMove> warp_;
  std::unique_ptr<SixVectorMove> sixVectors_;
  std::unique_ptr<TyakutiMove> tyakuti_;
  std::unique_ptr<HeriMove> heri_;
  std::unique_ptr<OUTBallMove> outBall_;
  std::array<SkillMove*, skills::kSkillCount> byNumber_{};  // indexed by SkillName
  std::array<SkillMove*, skills::kSkillCount> frameOrder_{};
  const SkillMove* steering_ = nullptr;
  void arm(SkillMove& move, bool atRunStart);
};
