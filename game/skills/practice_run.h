#pragma once
// Marks a practice run: nothing of it is booked. When its scene goes, the run
// values the title books from are cleared, whichever way the player left
// (the back button, the pause menu, or a fall that ended it).
#include "engine/core/component.h"

class PracticeRun : public qv::Behaviour {
 public:
  void onDestroy() override;
};
