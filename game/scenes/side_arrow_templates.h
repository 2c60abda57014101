#pragma once
// The side-launcher family's templates: black, blue, green, red and yellow for
// each side, the top yellow arrow and the moving yellow wall.
#include "engine/core/scene.h"

namespace scenes::side {

enum class Side { Left, Right };

qv::Template blackArrow(Side s);
qv::Template blueArrow(Side s);
qv::Template greenArrow(Side s);
/// The homing arrow; both sides use the left one's behaviour (the right one has none).
qv::Template redArrow(Side s);
qv::Template yellowArrow(Side s);
/// The yellow arrow of the top launcher's table.
qv::Template topYellowArrow();
qv::Template yellowWall();

/// The launcher's table: one of each kind.
std::vector<qv::Template> table(Side s);

}  // namespace scenes::side
