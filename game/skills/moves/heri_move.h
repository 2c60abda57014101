#pragma once
// The helicopter: 15 s after arming it flies in, drops presents on its first
// leg, turns and leaves; it comes once per arming.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/skills/moves/skill_move.h"

class HeriMove : public SkillMove {
 public:
  using SkillMove::SkillMove;
  void arm() override;
  void frame() override;
  /// The first leg is over: it turns and no more presents fall.
  void turned() { isHeriMove = false; }

  static constexpr int kHeriAfter = 15;  // seconds before the helicopter comes; the loadout quotes it

  bool isHeri = false;
  bool once = false;             // it came
  float delta = 0;               // seconds since arming
  float delta2 = 0;              // seconds since the last present
  bool isHeriMove = false;       // on its first leg, dropping presents
  qv::Ref<qv::GameObject> kari;  // the live helicopter
  int presents = 0;
};
