#pragma once
// The run scene's arrows: the three edge launchers, a force field, a volley-only
// launcher, the difficulty schedule, the special-arrow clock and the near-miss
// zone on the character.
#include <vector>

#include "engine/core/scene.h"

class PlayerInformation;
class ArrowGenerator;
class LevelManager;

namespace scenes {
void addArrows(qv::Scene& scene, PlayerInformation& info);
/// The near-miss zone on the character and the near-miss manager.
void addNearMissZone(qv::Scene& scene, PlayerInformation& info);
/// The top launcher, firing from `table` (in ArrowGenerator::ArrowType order), in the registry.
ArrowGenerator& addTopLauncher(qv::Scene& scene, PlayerInformation& info, std::vector<qv::Template> table);
/// The difficulty schedule over the edge launchers the registry holds.
LevelManager& addLevelManager(qv::Scene& scene, PlayerInformation& info);
/// Stops the loaded run scene's own arrow stream (edge launchers, force-field
/// rolls, special arrows); volleys still work. For tests of a quiet run.
void quietArrows();
}  // namespace scenes
