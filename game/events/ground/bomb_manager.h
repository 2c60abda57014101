#pragma once
// Falling bombs. As the event (isManager) it drops six bombs 1.5 s apart, each
// at a place of its own list that it then strikes off, and ends 4 s after the
// last drop. As a bomb it waits for its first solid contact, then explodes 1 s
// later: the blast hurts for 0.4 s and the bomb is gone 1 s after that.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
class Collider2D;
class FeedbackSet;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace qv

class BombManager : public EventRoot {
 public:
  // Event.
  qv::Template Bomb;                     // a BombManager with isManager clear
  std::vector<float> BombPosX;           // drop x positions, each used at most once
  float BombPosY = 0;                    // drop height
  qv::Ref<qv::AudioSource> audioSource;  // the drop sound
  // Bomb.
  qv::Ref<qv::Collider2D> DamageCol;  // the blast area, tagged "Damage"
  qv::Ref<qv::FeedbackSet> crashFeel;
  bool once = false;
  qv::Ref<qv::SpriteRenderer> look;       // the bomb's picture, hidden at the explosion
  qv::Ref<qv::SpriteRenderer> blastLook;  // the blast's picture, shown while it hurts
  qv::Ref<qv::Collider2D> coll2D;         // the bomb's own collider
  qv::Ref<qv::Collider2D> coll;           // the blast's outline, on from the explosion
  qv::Ref<qv::Rigidbody2D> rg2d;

  bool isManager = false;

  /// Drops in the event; the first drop 2 s in, then one every 1.5 s.
  static constexpr int kBombs = 6;
  static constexpr float kFirstDrop = 2, kDropGap = 1.5f, kEndWait = 4;
  /// A landed bomb: fuse, blast, and the wait before it goes.
  static constexpr float kFuse = 1, kBlast = 0.4f, kAfterBlast = 1;

  void start() override;
  void onCollisionEnter(qv::Collision2D& c) override;

 private:
  qv::Routine drops();
  qv::Routine explode();
};
