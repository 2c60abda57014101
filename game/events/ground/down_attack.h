#pragma once
// Needles from below: eight needles thrust up through the floor at random
// places, each announced by a puff of smoke 0.8 s before; the stage mask keeps
// what is under the floor hidden while the event runs.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
class FeedbackSet;
}  // namespace qv
class PlayerInformation;

class DownAttack : public EventRoot {
 public:
  int total = 8;  // needles
  std::vector<float> positionsX;
  qv::Template NeedlePrefab;
  qv::Ref<PlayerInformation> playerInformation;
  qv::Ref<qv::FeedbackSet> smoke;
  qv::Ref<qv::GameObject> smokePos;
  qv::Ref<qv::AudioSource> audioSource;  // the thrust sound

  // The needle's path (world y) and its timing, seconds.
  static constexpr float kStartY = -6, kSmokeY = -1.5f, kRetractY = -5;
  static constexpr float kThrustMinY = -3, kThrustMaxY = -0.5f;
  static constexpr float kLead = 1, kWarn = 0.8f, kThrust = 0.5f, kHold = 0.3f, kRetract = 0.3f,
                         kAfterRetract = 0.3f, kGap = 0.2f;

  void start() override;

 private:
  qv::Routine attack();
};
