#pragma once
// Punches and shakes: offsets around the value the tween starts from, ending
// exactly back on it. They default to Ease::Linear (their own envelope already
// shapes them). Shakes draw their directions from engine().random() when made,
// so a run with the same seed shakes the same way.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace qv::Tweens {

/// Knocks the local position by `punch` and springs back. vibrato: swings over
/// the punch; elasticity in [0, 1]: how far it swings past the start (0: not at all).
Tween punchPosition(GameObject& obj, glm::vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
/// Knocks the local scale by `punch` and springs back.
Tween punchScale(GameObject& obj, glm::vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
/// Knocks the local rotation by `degrees` and springs back.
Tween punchRotation(GameObject& obj, float degrees, float seconds, int vibrato = 10, float elasticity = 1);

/// Shakes the local position up to `strength` units per axis. vibrato: shakes
/// per second; randomness in degrees (0-180): how far each shake's direction
/// strays from straight back; snapping rounds to whole units; fadeOut shrinks
/// the shakes towards the end.
Tween shakePosition(GameObject& obj, float seconds, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
/// Shakes x and y of the local position up to `strength` units.
Tween shakePosition(GameObject& obj, float seconds, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
/// Shakes the local scale up to `strength` per axis.
Tween shakeScale(GameObject& obj, float seconds, glm::vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
/// Shakes x and y of the local scale up to `strength`.
Tween shakeScale(GameObject& obj, float seconds, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
/// Shakes the local rotation up to `degrees` either way.
Tween shakeRotation(GameObject& obj, float seconds, float degrees = 90, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

}  // namespace qv::Tweens
