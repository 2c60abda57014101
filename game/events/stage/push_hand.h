#pragma once
// One hand shoves the stage off to one side (from the left, from the right, or
// up from below), withdraws, and the stage slides back after ten seconds.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/events/event_root.h"

class PushHand : public EventRoot {
 public:
  std::array<glm::vec2, 3> Pos{};       // start of the hand per direction
  std::array<float, 3> Distance{};      // coordinate the hand pushes to
  std::array<float, 3> Distance2{};     // coordinate the stage is pushed to
  std::array<float, 3> BackDistance{};  // coordinate the hand withdraws to
  float speed = 0;                      // seconds of the push; more than 1
  int a = 0;                      // the drawn direction: 0 from the left, 1 from the right, 2 from below
  qv::Ref<qv::GameObject> Stage;  // the object tagged "Stage"
  qv::Ref<qv::GameObject> came;   // the object tagged "MainCamera"
  qv::Ref<qv::AudioSource> audioSource;  // the impact
  qv::Ref<qv::GameObject> hand;          // the hand's picture, turned per direction

  /// Direction 2 works along y; 0 and 1 along x.
  static bool alongY(int direction) { return direction == 2; }

  void start() override;

 private:
  qv::Routine run();
  qv::Tween moveAxis(qv::GameObject& o, float to, float seconds);
};
