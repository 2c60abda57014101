#pragma once
// The run scene's pickups: the item and heart clocks with their templates, and
// the bonus spawner with its balloon and present.
#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {

void addItems(qv::Scene& scene, PlayerInformation& info);

/// The item templates, one per kind (tests and events use them too).
namespace items {
qv::Template speedItem();
qv::Template jumpItem();
qv::Template timeItem();
qv::Template movingHeart();
qv::Template standingHeart();
qv::Template starItem();
qv::Template kakasiItem();
qv::Template balloon();
qv::Template present();
qv::Template coin();
}  // namespace items

}  // namespace scenes
