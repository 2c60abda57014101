#pragma once
// A solid block built like the stage: a solid body and thin contact strips
// tagged as floor, ceiling and walls, so the character stands, clings and kicks
// off it and bouncing arrows bounce. Wall blocks and rising stage pieces use it.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace scenes {

/// A child of `holder` named `name`, `size` units, drawn with `sprite`.
qv::GameObject& stageBlock(qv::GameObject& holder, const char* name, glm::vec2 size, const char* sprite);

}  // namespace scenes
