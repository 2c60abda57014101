#pragma once
// The stage's rest pose. Every event that moves the stage tweens it back to
// exactly these values, not to wherever it stood before; the run scene lays the
// stage out from them (scenes/stage_layout.h).
namespace stagerest {

inline constexpr float kX = 0.3f;
inline constexpr float kY = 1.33f;
inline constexpr float kScaleX = 0.42f;

}  // namespace stagerest
