#pragma once
// The spiked ball. The event (isManager) puts the ball in its place and goes at
// once; the ball rolls four times round a rectangular circuit, rising and
// turning, then leaves the stage and ends the event.
#include <array>

#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "engine/tween/sequence.h"
#include "game/events/event_root.h"

class HariDama : public EventRoot {
 public:
  qv::Sequence sequence;        // (ball) the circuit
  std::array<float, 4> Aims{};  // x of leg 1, y of leg 2, x of leg 3, y of leg 4
  float time1 = 0;              // seconds of each horizontal leg
  float time2 = 0;              // seconds of each vertical leg
  bool isManager = false;
  qv::Template Hari;  // (event) the ball

  static constexpr int kLaps = 4;
  static constexpr float kLeaveFactor = 1.5f;  // the last move goes to Aims[3] times this

  void start() override;

 private:
  qv::Routine leave();
};
