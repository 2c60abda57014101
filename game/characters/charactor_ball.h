#pragma once
// The rolling head of the ball excursion: driven by force, it ends the
// excursion when it rolls back into its body.
#include "game/characters/alt_charactor.h"

class CharactorBall : public AltCharactor {
 public:
  /// Each excursion starts still: the drive of the last one is dropped.
  void onEnable() override;
  void fixedUpdate() override;
  void onTriggerEnter(qv::Collider2D& other) override;

 protected:
  void beforeCommon() override;
};
