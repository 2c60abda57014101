#pragma once
// The double event: starts two events at once. The first member is flagged
// `isdubble`, so only the second one ends the event. This object does nothing
// further and goes once both members have gone: a run of many double events
// would otherwise keep one idle root for each. When the second member never
// came (an empty template, a draw outside the table) it raises the end flag
// itself as it goes, so the director moves on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class DubbleEvent : public qv::Behaviour {
 public:
  enum class dubbleEvents {
    HandSun = 0,
    BallStage = 1,
    TamagoHand = 2,
    Kumobird = 3,
    KumoBomb = 4,
    DarkKursol = 5
  };

  int enumLength = 6;  // combinations to draw from
  bool isDebug = false;
  int debugNum = 0;
  int random = 0;  // the drawn combination
  qv::Template hand, sun, Ball, Tamago, kumo, bird, Bomb, Dark, Kursol;
  std::vector<qv::Template> stages;  // stage-moving events for the ball-and-stage pair
  qv::Ref<qv::GameObject> go, go2;   // first and second member

  void start() override;
  void update() override;

  /// Every member template is set, so each combination can end.
  bool complete() const;

 private:
  void pair(const qv::Template& first, const qv::Template& second);
  bool gone_ = false;   // its removal is under way
  bool ender_ = false;  // the second member, which raises the end flag, came
};
