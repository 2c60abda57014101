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
  std::vector<qv::Template> fireArrows;  // top, right, left
  std::vector<qv::Template> rareArrows;  // top, right, left
  float spanMin = 8, spanMax = 14;       // seconds between special arrows
  int rareOneIn = 4;                     // a special arrow is rare one time in this many
  int maxRare = 3;                       // rare arrows stick; no new one while this many stand
  float topY = 5, sideRightX = 9, sideLeftX = -8.4f;
  int topMinX = -7, topMaxX = 8;  // start x of a top arrow, upper excluded
  float sideMinY = -2.5f, sideMaxY = 2.5f;
  // Rare side arrows start inside the room: from outside they would stick in their own wall.
  float rareRightX = 7.2f, rareLeftX = -6.6f;
  float span = 10;
  float delta = 0;

  void update() override;
  bool validate() const;
  int rareStanding() const;

 private:
  void fire();
  std::vector<qv::Ref<qv::GameObject>> rares_;
};
