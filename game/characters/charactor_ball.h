#pragma once
// The rolling head of the ball excursion: driven by force, it ends the
// excursion when it rolls back into its body.
#include "game/characters/alt_charactor.h"

class CharactorBall : public AltCharactor {
 public:
  void fixedUpdate() override;
  void onTriggerEnter(qv::Collider2D& other) override;

 protected:
  void beforeCommon() override;
};
