#pragma once
// Templates of the ground family that others spawn too: the push-button event
// draws its outcomes from the shoe, the balls and the bombs; the scarecrow item
// and the decoy skill spawn the decoy; a fire arrow leaves the fire. Also the
// run-scene piece the family switches: the extra floor.
#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {

qv::Template bombEvent();    // "BombManager": six bombs, 15 s
qv::Template shoesEvent();   // "Shoes": the stomping shoe
qv::Template ballEvent();    // "ballManager": two bouncing balls, 23 s
qv::Template groundBall();   // one bouncing ball, kicked by the character's touch
qv::Template kakasiDecoy();  // "KakasiManager": the scarecrow decoy
qv::Template fire();         // "FireManager": a fire that burns 5 s

/// Builds the chase's extra floor (`ExLoad`, inactive), hands it to the
/// registry, and gives the character the decoy that the scarecrow item spawns.
void addGroundPieces(qv::Scene& scene, PlayerInformation& info);

}  // namespace scenes
