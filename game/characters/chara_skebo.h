#pragma once
// A character that clings to whatever surface it touches and crawls round the
// stage's edges: along the floor, up the right wall, across the ceiling and
// down the left wall.
#include "game/characters/alt_charactor.h"

class CharaSkebo : public AltCharactor {
 public:
  CharaSkebo() { x = 0.1f; }
  float y = 0.1f;                  // crawl step on walls, units per physics step
  glm::vec2 gravity{0.0f, -1.0f};  // direction of its own pull
  float gravityPower = 0;

  void fixedUpdate() override;

 protected:
  void beforeCommon() override;
};
