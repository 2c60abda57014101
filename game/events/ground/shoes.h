#pragma once
// The stomping shoe: hops along a jump arc to its end point and ends there;
// every 1.5 s it stomps with a sound and, unless it is a flagged member of a
// compound event, shakes the camera.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
}

class Shoes : public EventRoot {
 public:
  glm::vec2 aim{0, 0};  // where the jump ends
  float Jump = 0;       // height of each hop
  int JumpCount = 0;    // hops
  float time = 0;       // seconds of the whole jump
  float delta = 0;      // stomp clock
  qv::Ref<qv::GameObject> cam;
  std::vector<std::string> shoes;                 // looks; one is drawn at creation
  bool isBallGeneraator = false, isBall = false;  // either one: no stomps
  qv::Template BallPrefab;                        // documented field; nothing reads it
  std::vector<std::string> Balls;                 // documented field; nothing reads it
  qv::Ref<qv::AudioSource> audioSource;           // the stomp sound

  static constexpr float kStompSpan = 1.5f;
  static constexpr float kShakeSeconds = 1, kShakeStrength = 0.5f;

  void start() override;
  void update() override;
};
