#pragma once
// Tweens of presentation targets: anchored positions of interface rectangles,
// image fill, sprite and image alpha. Built on Tweens::to; each dies with its target.
#include "engine/core/game_object.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"

namespace qv::Tweens {

/// Slides the object's RectTransform anchored x / y (reference pixels) to `v`.
Tween anchorPosX(GameObject& obj, float x, float seconds);
Tween anchorPosY(GameObject& obj, float y, float seconds);
Tween anchorPos(GameObject& obj, glm::vec2 p, float seconds);
/// Fills an image to `amount` (0..1).
Tween fill(UIImage& image, float amount, float seconds);
/// Fades a sprite's or image's alpha to `a`.
Tween fade(SpriteRenderer& sprite, float a, float seconds);
Tween fade(UIImage& image, float a, float seconds);

}  // namespace qv::Tweens
