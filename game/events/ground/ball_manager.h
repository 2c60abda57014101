#pragma once
// Bouncing balls. As the event it spawns two balls and ends 23 s later; as a
// ball (isBall) it bounces on its own body for 18 s, blinks 20 times and goes
// 20.5 s after it came.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "engine/tween/sequence.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
class SpriteRenderer;
}  // namespace qv

class ballManager : public EventRoot {
 public:
  std::vector<glm::vec2> setPositions;  // (event) spawn points of the two balls
  qv::Template ballPrefab;              // (event) a ballManager with isBall set
  bool isBall = false;
  qv::Ref<qv::GameObject> col2;          // (ball) activated at every solid collision
  qv::Ref<qv::AudioSource> audioSource;  // (ball) the bounce sound
  qv::Sequence seq;                      // (ball) the blinking
  qv::Ref<qv::SpriteRenderer> rendere;   // (ball) its own picture

  static constexpr float kEventSeconds = 23;
  static constexpr float kBounceSeconds = 18;  // before the blinking
  static constexpr int kBlinks = 20;
  static constexpr float kBlinkHalf = 0.06f;  // hidden, then shown, for this long each
  static constexpr float kAfterBlinkStart = 2.5f;

  void start() override;
  void onCollisionEnter(qv::Collision2D& c) override;

 private:
  qv::Routine event();
  qv::Routine ball();
};
