#pragma once
// Brings fire and rare arrows into ordinary play: they are not in the edge
// launchers' five-kind tables, so a clock of their own fires one now and then.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class SpecialArrowClock : public qv::Behaviour {
 public:
  // Scene values: 0 or empty until the scene sets them.
  std::vector<qv::Template> fireArrows;           // top, right, left
  std::vector<qv::Template> rareArrows;           // top, right, left
  float spanMin = 0, spanMax = 0;                 // seconds between special arrows
  int rareOneIn = 0;                              // a special arrow is rare one time in this many
  int maxRare = 0;                                // rare arrows stick; no new one while this many stand
  float topY = 0, sideRightX = 0, sideLeftX = 0;  // start lines, world units
  int topMinX = 0, topMaxX = 0;                   // start x of a top arrow, upper excluded
  float sideMinY = 0, sideMaxY = 0;               // start heights of a side arrow
  float rareRightX = 0, rareLeftX = 0;            // start x of rare side arrows
  float span = 0;                                 // seconds to the next special arrow
  float delta = 0;                                // seconds counted toward span

  void update() override;
  bool validate() const;
  int rareStanding() const;

 private:
  void fire();
  std::vector<qv::Ref<qv::GameObject>> rares_;
};
