#pragma once
// Names the arrows store, compare or look up, spelled exactly as stored (see
// run/run_names.h for the surfaces, "Character" and "Damage" they meet, and for
// "Arrow", which the character rides).

namespace tag {
inline constexpr char Ball[] = "Ball";  // special-move objects: arrows burst on them
// The three edge launchers, found by tag.
inline constexpr char ArrowGenerator[] = "ArrowGenerator";
inline constexpr char ArrowGeneratorRight[] = "ArrowGeneratorRight";
inline constexpr char ArrowGeneratorLeft[] = "ArrowGeneratorLeft";
}  // namespace tag

namespace layer {
// The side-launcher yellow arrows' layers.
inline constexpr char TopYellowArrow[] = "TopYellowArrow";
inline constexpr char LeftYellowArrow[] = "LeftYellowArrow";
inline constexpr char RightYellowArrow[] = "RightYellowArrow";
}  // namespace layer

namespace object {
// Launcher objects (found by name where no tag serves).
inline constexpr char ArrowGenerator[] = "ArrowGenerator";
inline constexpr char ArrowGeneratorRight[] = "ArrowGeneratorRight";
inline constexpr char ArrowGeneratorLeft[] = "ArrowGeneratorLeft";
inline constexpr char ArrowGeneratorEvent[] = "ArrowGeneratorEvent";  // volley-only
inline constexpr char ForceFieldGenerator[] = "ForceFieldGenerator";
inline constexpr char SpecialArrowClock[] = "SpecialArrowClock";
inline constexpr char LevelManager[] = "LevelManager";
// Parts of an arrow.
inline constexpr char KaihiCheck[] = "KaihiCheck";  // the near-miss sensor child
inline constexpr char Look[] = "Look";              // the drawn child
inline constexpr char DamagePart[] = "DamagePart";  // the yellow arrow's damaging child
}  // namespace object
