#pragma once
// Names the title scene stores, compares or looks up, spelled exactly as
// stored or tapped (the records' save keys are in run/run_names.h).

namespace tag {
inline constexpr char shop[] = "shop";
}  // namespace tag

namespace object {
inline constexpr char ButtonManager[] = "ButtonManager";
inline constexpr char MoneyManager[] = "MoneyManager";
inline constexpr char Shop[] = "Shop";
// Buttons that players and scripted input tap.
inline constexpr char StartB[] = "StartB";
inline constexpr char SideStartB[] = "SideStartB";  // the side mode's start button
inline constexpr char SkillB[] = "SkillB";
inline constexpr char AsobikataB[] = "AsobikataB";
inline constexpr char CreditB[] = "CreditB";
inline constexpr char ShopB[] = "ShopB";
inline constexpr char SettingB[] = "SettingB";
inline constexpr char RewardB[] = "RewardB";
inline constexpr char BuyOrUseB[] = "BuyOrUseB";
inline constexpr char ShopClose[] = "ShopClose";
inline constexpr char PageLeftB[] = "PageLeftB";
inline constexpr char PageRightB[] = "PageRightB";
inline constexpr char Waku[] = "Waku";  // shop frames are "Waku0" to "Waku17"
}  // namespace object

namespace key {
// The player's settings in the device save store (the records' keys are in run/run_names.h).
inline constexpr char MusicVolume[] = "MusicVolume";
inline constexpr char SoundVolume[] = "SoundVolume";
inline constexpr char ScreenShake[] = "ScreenShake";
inline constexpr char Fullscreen[] = "Fullscreen";
inline constexpr char WindowX[] = "WindowX";  // where the window stood
inline constexpr char WindowY[] = "WindowY";
inline constexpr char WindowW[] = "WindowW";
inline constexpr char WindowH[] = "WindowH";
}  // namespace key

namespace param {
inline constexpr char isRun[] = "isRun";  // the mascot runs
}  // namespace param

namespace setting {
// Keys of the external settings file: the three web links.
inline constexpr char survey[] = "links.survey";
inline constexpr char social[] = "links.social";
inline constexpr char video[] = "links.video";
}  // namespace setting
