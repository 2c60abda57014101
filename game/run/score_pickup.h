#pragma once
// A bonus object the character opens on contact (tag "score"): the character
// pays thisScore once, then starts the object's own opening on itself. The
// balloons and presents derive from it, so the character needs nothing of them.
#include "engine/core/component.h"
#include "engine/routine/routine.h"

class ScorePickup : public qv::Behaviour {
 public:
  int thisScore = 1;
  bool once = false;  // opened: pays nothing more

  /// The opening, run on the character's behaviour after it paid thisScore.
  virtual qv::Routine DestroyObj() = 0;
};
