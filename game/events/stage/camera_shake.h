#pragma once
// Shakes of the camera's position that respect the player's screen-shake
// setting: with shaking switched off the camera stays still.
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace stagefx {

/// Shakes the camera's position for `seconds` up to `strength` units (10 shakes
/// a second, randomness 90). A missing camera does nothing.
qv::Tween shakeCamera(qv::GameObject* camera, float seconds, float strength, bool fadeOut);

}  // namespace stagefx
