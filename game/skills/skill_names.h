#pragma once
// Names the skills store, compare or look up, spelled exactly as stored.

namespace tag {
inline constexpr char SkillManager[] = "SkillManager";  // the run's skill executor
inline constexpr char OUTBody[] = "OUTBody";            // the ball mode's body
}  // namespace tag

namespace layer {
// The ball excursion's meeting: the head's sensor and the body meet only each
// other, so the head's own solid circle never ends an excursion.
inline constexpr char BallHome[] = "BallHome";
}  // namespace layer

namespace object {
inline constexpr char SetSkillManager[] = "SetSkillManager";
inline constexpr char SkillManager[] = "SkillManager";
inline constexpr char TouchField[] = "TouchField";
// The ball excursion's buttons, in the same places as the character's.
inline constexpr char OUTButtons[] = "OUTButtons";
inline constexpr char BallLeftButton[] = "BallLeftButton";
inline constexpr char BallRightButton[] = "BallRightButton";
inline constexpr char BallJumpButton[] = "BallJumpButton";
inline constexpr char BallDownButton[] = "BallDownButton";
inline constexpr char OUTballHead[] = "OUTballHead";
inline constexpr char OUTballBody[] = "OUTballBody";
inline constexpr char Baria[] = "Baria";
inline constexpr char TyakutiCollider[] = "TyakutiCollider";
inline constexpr char CharaMutekiCollider[] = "CharaMutekiCollider";
// Loadout icons are "SkillIcon0".. and "AbilityIcon0"..; taps on them equip.
inline constexpr char SkillIcon[] = "SkillIcon";
inline constexpr char AbilityIcon[] = "AbilityIcon";
inline constexpr char HissatuwazaTab[] = "HissatuwazaTab";
inline constexpr char AbilityTab[] = "AbilityTab";
inline constexpr char SkillLeftB[] = "SkillLeftB";
inline constexpr char SkillRightB[] = "SkillRightB";
inline constexpr char ChangeCancelB[] = "ChangeCancelB";
inline constexpr char ShowHissatuwaza[] = "ShowHissatuwaza";
inline constexpr char ShowAbility[] = "ShowAbility";
inline constexpr char Setumei[] = "Setumei";
inline constexpr char PracticeB[] = "PracticeB";            // the title's way in
inline constexpr char PracticeSkillB[] = "PracticeSkillB";  // "PracticeSkillB0".. fire move N
inline constexpr char PracticeBackB[] = "PracticeBackB";
}  // namespace object

namespace scene {
inline constexpr char Practice[] = "Practice";  // try every move, with the crawler about
}  // namespace scene

namespace key {
// The loadout kept on the device, as the run's numbers (999: none).
inline constexpr char skill1Num[] = "skill1Num";
inline constexpr char skill2Num[] = "skill2Num";
}  // namespace key
