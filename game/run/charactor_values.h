#pragma once
// The character's rule values: what CharactorController writes back when water
// or a power state ends, and what those states set. The run scene's CharaValues
// start from the normal ones and the tests read them from here, so a value has
// one home and a write-back can never undo a differently tuned scene.

namespace chara {

// Normal values, written back when water or the speed state ends.
inline constexpr float kNormalSpeed = 60;          // `speed`: drive force per physics step
inline constexpr float kNormalJumpForce = 500;     // `jumpForce`: force over one physics step
inline constexpr float kNormalWallJumpForce = 20;  // `WallJumpForce`: impulse
inline constexpr float kNormalGravity = 3;         // `UsualGravity` / `NowGravity`: gravity scale
inline constexpr float kFallSpeedCap = -8;  // `velLimitY` (units/s, negative): the landing skill restores it
inline constexpr float kCeilGravity = -3;   // gravity scale on the ceiling: pulled up against it

// In water (outside the speed state).
inline constexpr float kWaterJumpForce = 300;
inline constexpr float kWaterWallJumpForce = 12;
inline constexpr float kWaterGravity = 0.5f;  // gravity scale
inline constexpr float kWaterLimit = 3;       // horizontal speed limit, units/s

// Power states.
inline constexpr float kSpeedStateLimit = 5;     // horizontal speed limit, units/s
inline constexpr float kSpeedStateSeconds = 20;  // restarted by another speed item
inline constexpr float kSpeedZoneScaleX = 3.2f;  // the near-miss zone's scale in the speed state
inline constexpr float kSpeedZoneScaleY = 1.7f;
inline constexpr float kJumpFeverSeconds = 20;  // restarted by another jump item
inline constexpr int kJumpFeverLimit = 120;     // `JumpLimit` during jump fever
inline constexpr float kMutekiSeconds = 30;     // invincibility per star

}  // namespace chara
