#pragma once
// The practice scene "Practice": the run's stage and character without
// events and without losing, a button per special move to try it at any
// time, and the crawler going round the stage's edges.
#include "engine/core/scene.h"

namespace scenes {
void buildPracticeScene(qv::Scene& scene);
}  // namespace scenes
