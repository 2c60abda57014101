#pragma once
// One special move of the skill executor. Each move keeps its own switch,
// latch and clocks, so one move never holds another back; they share only the
// executor's scene objects and the touch flag.
//
// A new move: give it a number in skill_numbers.h, derive a class here (one
// file pair), construct it in SetSkillManager's constructor at that number,
// place it in the frame order there, and add its icon to the loadout entries.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class SetSkillManager;

class SkillMove {
 public:
  explicit SkillMove(SetSkillManager& owner) : owner_(owner) {}
  virtual ~SkillMove() = default;
  SkillMove(const SkillMove&) = delete;
  SkillMove& operator=(const SkillMove&) = delete;

  /// The skill number was used (equipped at the run's start, or a skill button).
  virtual void arm() = 0;
  /// The equipped move at the run's start; by default the same as `arm`.
  virtual void armAtRunStart() { arm(); }
  /// Every frame, in the executor's fixed order. Returns at once when unarmed.
  virtual void frame() {}
  /// True while the move has the character to itself (a warp in flight, a
  /// dive, a ball excursion): the other moves that move it wait.
  virtual bool holdsCharacter() const { return false; }
  /// The move sends the character somewhere on a touch (warp, dive, ball).
  /// Of those, the one armed last takes the touches, so stacked moves (the
  /// practice buttons) never starve each other.
  virtual bool steersCharacter() const { return false; }

 protected:
  /// Shows or hides one of the executor's scene objects, if it is there.
  static void show(const qv::Ref<qv::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
  }
  SetSkillManager& owner_;
};
