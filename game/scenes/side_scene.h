#pragma once
// The second run mode, "SideScene": the run scene with the side launchers in
// place of the left and right edge launchers, no announced events, and the
// moving yellow wall over the stage. Its records are its own.
#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {

void buildSideScene(qv::Scene& scene);
/// The side mode's launchers: the top launcher and the two side launchers.
void addSideArrows(qv::Scene& scene, PlayerInformation& info);

}  // namespace scenes
