#pragma once
#include "engine/core/scene.h"

namespace scenes {

/// Loaded over the run scene while a kept run plays back.
void buildReplayOverlay(qv::Scene& scene);

}  // namespace scenes
