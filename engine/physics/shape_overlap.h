#pragma once
// Whether two shapes touch, with b2TestOverlap's answer. Two polygons are first
// put through a separating-axis test, which settles clear overlaps and clear
// gaps without the distance routine; only a pair whose cores come within a
// millimetre of the touching distance asks Box2D. Other shapes always ask it.
#include <box2d/box2d.h>

namespace qv {

bool shapesOverlap(const b2Shape& a, int32 childA, const b2Shape& b, int32 childB, const b2Transform& xfA,
                   const b2Transform& xfB);

}  // namespace qv
