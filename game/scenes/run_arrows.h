#pragma once
// The run scene's arrows: the three edge launchers, a force field, a volley-only
// launcher, the difficulty schedule, the special-arrow clock and the near-miss
// zone on the character.
#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {
void addArrows(qv::Scene& scene, PlayerInformation& info);
/// Stops the loaded run scene's own arrow stream (edge launchers, force-field
/// rolls, special arrows); volleys still work. For tests of a quiet run.
void quietArrows();
}  // namespace scenes
