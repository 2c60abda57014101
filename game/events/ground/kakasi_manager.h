#pragma once
// The scarecrow decoy: stands at a random whole x for `time` seconds as the
// target of every aimed hazard, then hands the target back to the character
// (even when a later decoy still stands) and goes.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace qv {
class FeedbackSet;
}
class PlayerInformation;

class KakasiManager : public qv::Behaviour {
 public:
  qv::Ref<PlayerInformation> playerInformation;
  qv::Ref<qv::FeedbackSet> feel;  // documented field; nothing reads it
  int time = 0;                   // seconds the decoy stands

  static constexpr int kMinX = -3, kMaxX = 4;  // whole x, both included
  static constexpr float kY = -1;

  void start() override;

 private:
  qv::Routine stand();
};
