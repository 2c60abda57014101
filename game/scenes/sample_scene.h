#pragma once
// The run scene "SampleScene": stage, character, camera, registry, score clock
// and the four on-screen buttons.
#include "engine/core/engine.h"

namespace scenes {

/// Builds the run scene into an empty scene.
void buildSampleScene(qv::Scene& scene);

/// A water area (tagged "water") of the given world size; the flood and tests use it.
qv::Template waterAreaTemplate(glm::vec2 size);

}  // namespace scenes
