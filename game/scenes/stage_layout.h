#pragma once
// Where the stage's pieces lie. The stage object rests at x 0.3, y 1.33 with
// horizontal scale 0.42 (stage-moving events restore exactly this pose); its
// pieces are laid out in its local space, so x values here are world offsets
// divided by 0.42 and y values are world offsets from 1.33.
#include <glm/glm.hpp>

#include "game/events/stage/stage_rest.h"

namespace scenes::stage {

// The view: 1920 x 1080 reference pixels at 100 pixels a unit, 19.2 x 10.8 units
// around the origin. Cameras fit it, canvases lay out in it, backdrops fill it.
constexpr glm::vec2 kViewPixels{1920, 1080};
constexpr float kPixelsPerUnit = 100;
constexpr glm::vec2 kViewSize{19.2f, 10.8f};
// The run's backdrops reach past the view, so a shaken camera (the strongest
// shakes add up to about half a unit) never shows the bare screen at an edge.
constexpr glm::vec2 kBackdropSize = kViewSize * 1.1f;

constexpr glm::vec3 kRestPosition{stagerest::kX, stagerest::kY, 0.0f};
constexpr float kRestScaleX = stagerest::kScaleX;

// World geometry at rest (units; the view is 19.2 x 10.8 around the origin).
constexpr float kFloorTop = -3.2f;      // the character stands here
constexpr float kCeilingBottom = 4.6f;  // room for a high jump and a ceiling walk
constexpr float kHalfWidth = 8.0f;      // inner faces of the walls, from the stage centre
constexpr float kSlabThickness = 0.8f;  // floor and ceiling slabs
constexpr float kWallThickness = 0.6f;
// Contact strips: thin trigger areas just inside each surface, deep enough that
// a resting character always overlaps them, thin enough that a jump leaves them.
constexpr float kStripDepth = 0.15f;   // inside the room
constexpr float kStripOverlap = 0.1f;  // into the solid piece

// Where arrows start and aim (world units): the launchers and the arrow templates share these.
constexpr float kTopLineY = 5.0f;               // top arrows wait at the view's top edge, over the ceiling
constexpr int kFloorMinX = -7, kFloorMaxX = 9;  // whole x across the floor, -7..8 (upper excluded)

// Sprite mask ids: each mask its own, as a sprite draws only inside (or
// outside) the mask that carries its id.
constexpr int kStageMaskId = 1;  // PlayerInformation::StageMask: the stage's inner room
constexpr int kDarkMaskId = 2;   // the darkness's patch of light around the character

// Converters from world offsets to the stage's local space.
constexpr float localX(float worldOffset) { return worldOffset / kRestScaleX; }
constexpr float localY(float worldY) { return worldY - kRestPosition.y; }

}  // namespace scenes::stage
