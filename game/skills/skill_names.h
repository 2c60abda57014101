#pragma once
// Names the skills store, compare or look up, spelled exactly as stored.

namespace tag {
inline constexpr char SkillManager[] = "SkillManager";  // the run's skill executor
inline constexpr char Ball[] = "Ball";                  // special-move objects: arrows burst on them
inline constexpr char OUTBody[] = "OUTBody";            // the ball mode's body
}  // namespace tag

namespace object {
inline constexpr char SetSkillManager[] = "SetSkillManager";
}  // namespace object
