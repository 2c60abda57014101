#pragma once
// A block built like the stage: a solid body and thin contact strips tagged as
// floor, ceiling and walls, so the character stands, clings and kicks off it
// and bouncing arrows bounce. The wall-block event and the moving yellow wall use it.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace scenes {

/// Builds the block's parts on `b`: its collider, picture and contact strips.
void buildWallBlock(qv::GameObject& b, glm::vec2 size, const char* sprite);

}  // namespace scenes
