/*
 * Builds the seven moves and passes control to them. awake() picks the music and background and
 * arms the equipped move, UseSkill() arms further ones by number, and update() steps them all. The
 * moves ask back through steering() and characterHeldByAnother() before they take the character.
 */
#include "game/skills/set_skill_manager.h"

#include "engine/core/engine.h"
#include "game/run/scene_channel.h"

SetSkillManager::SetSkillManager()
    : kakasi_(std::make_unique<KakasiMove>(*this)),
      shield_(std::make_unique<ShieldMove>(*this)),
      warp_(std::make_unique<WarpMove>(*this)),
      sixVectors_(std::make_unique<SixVectorMove>(*this)),
      tyakuti_(std::make_unique<TyakutiMove>(*this)),
      heri_(std::make_unique<HeriMove>(*this)),
      outBall_(std::make_unique<OUTBallMove>(*this)) {
  // The skill number is the index, so this order must match SkillName: 3 has to give the six
  // shots. Both tables only borrow the moves; the unique_ptr members own them.
  byNumber_ = {kakasi_.get(),  shield_.get(), warp_.get(),   sixVectors_.get(),
               tyakuti_.get(), heri_.get(),   outBall_.get()};
  // The decoy stands first; then warp, shots, dive, helicopter, ball, barrier:
  // the moves that take the touch see it in this order.
  frameOrder_ = {kakasi_.get(), warp_.get(),    sixVectors_.get(), tyakuti_.get(),
                 heri_.get(),   outBall_.get(), shield_.get()};
}

void SetSkillManager::awake() {
  auto& rnd = qv::engine().random();
  if (!audioSources.empty()) {
    // One candidate needs no draw (and leaves the run's random sequence alone).
    const int n = static_cast<int>(audioSources.size());
    NowAudio = audioSources[static_cast<size_t>(n > 1 ? rnd.range(0, n) : 0)];
    if (auto* a = NowAudio.get()) a->play();
  }
  // isdebug replaces only the background number; isDebug, below, does so for the skill. A number
  // outside the list leaves the background untouched.
  const int back = isdebug ? debuNum : BackgroundInUse::BackGroundNum;
  if (auto* b = Back.get(); b && back >= 0 && back < static_cast<int>(sprites.size()))
    b->sprite = sprites[back];
  skill1 = isDebug ? debugNum : LoadoutNumbers::skill1Num;
  if (skills::isSkill(skill1)) arm(*byNumber_[static_cast<size_t>(skill1)], true);
}

void SetSkillManager::UseSkill(int skillNum) {
  if (skills::isSkill(skillNum)) arm(*byNumber_[static_cast<size_t>(skillNum)], false);
}

void SetSkillManager::arm(SkillMove& move, bool atRunStart) {
  // A move that does not steer, such as the shield, leaves the touches with the steering move
  // armed before it.
  if (move.steersCharacter()) steering_ = &move;
  if (atRunStart)
    move.armAtRunStart();
  else
    move.arm();
}

void SetSkillManager::update() {
  for (SkillMove* m : frameOrder_) m->frame();
}

bool SetSkillManager::characterHeldByAnother(const SkillMove& asking) const {
  for (const SkillMove* m : byNumber_) {
    if (m != &asking && m->holdsCharacter()) return true;
  }
  return false;
}
