#pragma once
// The arrow templates of the run scene: every kind for every edge, with the
// values that shape their flights.
#include "engine/core/scene.h"

namespace scenes::arrows {

enum class Edge { Top = 0, Right = 1, Left = 2 };

qv::Template blackArrow(Edge e);
qv::Template blueArrow(Edge e);
/// The blue arrow a force field emits, aimed anywhere on the stage.
qv::Template forceBlueArrow();
qv::Template greenArrow(Edge e);
qv::Template redArrow(Edge e);
qv::Template yellowArrow(Edge e);
qv::Template fireArrow(Edge e);
qv::Template rareArrow(Edge e);
/// The near-miss word effect.
qv::Template kamikaihiWord();

}  // namespace scenes::arrows
