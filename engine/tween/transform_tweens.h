#pragma once
// Tweens of a scene object's transform. World variants write world values each
// step (so a moving parent is followed); local ones write the local values.
// Rotation is in degrees and not wrapped: 0 to 720 spins twice.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace qv::Tweens {

/// Moves to a world position over `seconds`.
Tween move(GameObject& obj, glm::vec3 end, float seconds);
/// Moves to a position relative to the parent over `seconds`.
Tween localMove(GameObject& obj, glm::vec3 end, float seconds);
/// Moves only the world x (other axes stay free for other tweens).
Tween moveX(GameObject& obj, float x, float seconds);
/// Moves only the world y.
Tween moveY(GameObject& obj, float y, float seconds);
/// Moves only the local x.
Tween localMoveX(GameObject& obj, float x, float seconds);
/// Moves only the local y.
Tween localMoveY(GameObject& obj, float y, float seconds);

/// Turns to a world rotation in degrees (beyond 360 spins further).
Tween rotate(GameObject& obj, float degrees, float seconds);
/// Turns to a local rotation in degrees.
Tween localRotate(GameObject& obj, float degrees, float seconds);

/// Scales the local scale to `end`.
Tween scale(GameObject& obj, glm::vec3 end, float seconds);
/// Scales x and y to `end`, leaving z (the 2D scene's depth scale) as it is.
Tween scale(GameObject& obj, float end, float seconds);

/// Follows a Catmull-Rom curve from the current world position through `points`
/// (world), at an even speed; closed comes back to the start.
Tween path(GameObject& obj, std::vector<glm::vec3> points, float seconds, bool closed = false);

/// Jumps to a world position: x and z go straight there while y rises `power`
/// units above the straight line `jumps` times; ends exactly on `end`.
Tween jump(GameObject& obj, glm::vec3 end, float power, int jumps, float seconds);

}  // namespace qv::Tweens
