#pragma once
// The arrow-storm event templates (scenes/storm_events.cpp), for tests and the
// families that reuse them.
#include "engine/core/scene.h"

namespace scenes::storm {

/// The push button's follow-ups that other families build.
struct OsunaFollowUps {
  qv::Template shoes, ball, bomb;
};

qv::Template arrowHappennig();
qv::Template arrowAllBlack();
qv::Template handBeam();
/// The eight-hand barrage object of the push button.
qv::Template beamBarrage();
qv::Template osunaButton(const OsunaFollowUps& f);

}  // namespace scenes::storm
