#pragma once
// The sky events' templates (scenes/sky_events.cpp) and the night's black field
// in the run scene.
#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {

namespace sky {
qv::Template sun();
qv::Template moon();
qv::Template cloudThunder();
qv::Template kumo();
qv::Template bird();
qv::Template eggs();
qv::Template sunNeedle();
}  // namespace sky

/// The full-view black field and the window around the character that the night
/// turns on (PlayerInformation.AllBlackField and CharaMask); both off at rest.
void addNightField(qv::Scene& scene, PlayerInformation& info, qv::GameObject& chara);

}  // namespace scenes
