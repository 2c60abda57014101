#pragma once
// Names the run core stores, compares or looks up: tags, collision layers,
// object names, scene names, save keys, the character's animator parameters and materials.
// Each constant is spelled exactly as the text it stands for, so the code reads
// as the data does and a typo no longer compiles into a name that never matches.
//
// Every subsystem adds its names to the same small namespaces (tag, layer,
// object, scene, key, param, material, setting) from its own header: arrows/arrow_names.h,
// events/event_names.h, skills/skill_names.h, title/title_names.h.

namespace tag {
// Stage surfaces and areas: the character knows where it is only through these.
inline constexpr char Ground[] = "Ground";
inline constexpr char Ceil[] = "Ceil";
inline constexpr char RightWall[] = "RightWall";
inline constexpr char LeftWall[] = "LeftWall";
inline constexpr char water[] = "water";
inline constexpr char Stage[] = "Stage";
// The character's parts.
inline constexpr char Player[] = "Player";        // the character object
inline constexpr char Character[] = "Character";  // its damage-receiving body: hazards look for it
inline constexpr char CharaWall[] = "CharaWall";  // a trigger on it that pushing events meet
inline constexpr char KamikaihiCollider[] = "KamikaihiCollider";  // the near-miss zone around it
// Whatever carries this costs a heart on contact; nothing else does.
inline constexpr char Damage[] = "Damage";
// Items and bonus objects: the character reacts to these on contact.
inline constexpr char speed[] = "speed";
inline constexpr char Jump[] = "Jump";
inline constexpr char time[] = "time";
inline constexpr char life[] = "life";
inline constexpr char ItemStar[] = "ItemStar";
inline constexpr char kakasi[] = "kakasi";
inline constexpr char score[] = "score";
inline constexpr char Arrow[] = "Arrow";  // an arrow that can be ridden
// Run objects found by tag.
inline constexpr char PlayerInformation[] = "PlayerInformation";
inline constexpr char HPmanage[] = "HPmanage";
inline constexpr char Kamikaihi[] = "Kamikaihi";  // the near-miss manager
inline constexpr char MainCamera[] = "MainCamera";
}  // namespace tag

namespace layer {
// The run scene's collision layers; the matrix between them is set in
// scenes/run_layers.cpp. The character meets the world through three parts: its
// solid body (stage only), its damage body and near-miss zone (everything but
// the stage), and its pickup trigger (pickups and near-miss sensors only).
inline constexpr char Stage[] = "Stage";
inline constexpr char Player[] = "Player";            // the solid body
inline constexpr char PlayerZones[] = "PlayerZones";  // damage body, near-miss zone
inline constexpr char PlayerPickup[] = "PlayerPickup";
// Every item, heart and bonus template goes on this layer: it is taken through
// the pickup trigger alone, so one touch is one pickup, invincible or not.
inline constexpr char Items[] = "Items";
// Arrows' near-miss sensors: they also meet the pickup trigger, so a sensor
// that crosses an invincible character still counts as having touched it.
inline constexpr char KaihiSensor[] = "KaihiSensor";
// Arrows' damage and bounce boxes: they meet the character, the stage's
// surfaces and the special moves' objects, never each other or the sensors.
inline constexpr char Arrows[] = "Arrows";
}  // namespace layer

namespace object {
// Objects found by name.
inline constexpr char CharaBody[] = "CharaBody";  // the child tagged Character
inline constexpr char CharaWall[] = "CharaWall";  // the child tagged CharaWall
inline constexpr char WhiteBack[] = "WhiteBack";  // the flash backdrop
inline constexpr char RunSmoke[] = "RunSmoke";
inline constexpr char RunEffect[] = "RunEffect";
inline constexpr char KamikaihiColl[] = "KamikaihiColl";
inline constexpr char GameOverManager[] = "GameOverManager";
// The on-screen buttons, tapped by fingers, keys and scripted input.
inline constexpr char LeftButton[] = "LeftButton";
inline constexpr char RightButton[] = "RightButton";
inline constexpr char CharaButtons[] = "CharaButtons";  // the group of the four
inline constexpr char JumpButton[] = "JumpButton";
inline constexpr char DownButton[] = "DownButton";
inline constexpr char ToTitleB[] = "ToTitleB";  // the results panel's to-title button
inline constexpr char RetryB[] = "RetryB";      // the results panel's play-again button
}  // namespace object

namespace scene {
inline constexpr char StartScene[] = "StartScene";    // the title
inline constexpr char SampleScene[] = "SampleScene";  // the run
inline constexpr char Ranking[] = "Ranking";          // the ranking board, loaded over the title
inline constexpr char Loginsignin[] = "Loginsignin";
inline constexpr char LogOut[] = "LogOut";
inline constexpr char SideScene[] = "SideScene";  // the second run mode: side launchers
}  // namespace scene

namespace key {
// The device save store's keys: records, money, shop and advertising.
inline constexpr char playnum[] = "playnum";
inline constexpr char BestScore[] = "BestScore";
inline constexpr char playTime[] = "playTime";
inline constexpr char KamikaihiNum[] = "KamikaihiNum";
inline constexpr char TotalMoney[] = "TotalMoney";
inline constexpr char BackGroundNum[] = "BackGroundNum";
inline constexpr char SelectedPage[] = "SelectedPage";
inline constexpr char isBuyBacks[] = "isBuyBacks";
inline constexpr char day[] = "day";
// The month of the last reward earned, beside "day" and "year": the day lock
// compares the whole date.
inline constexpr char month[] = "month";
inline constexpr char year[] = "year";
inline constexpr char AdPlayNum[] = "AdPlayNum";
// The side run's own records, apart from the main run's.
inline constexpr char SideBestScore[] = "SideBestScore";
inline constexpr char SidePlaynum[] = "SidePlaynum";
}  // namespace key

namespace material {
// The character's state looks (`CharactorController::ma`), defined in scenes/charactor_poses.cpp.
inline constexpr char normal[] = "normal";
inline constexpr char speed[] = "speed";
inline constexpr char jumpfever[] = "jumpfever";
inline constexpr char muteki[] = "muteki";
}  // namespace material

namespace param {
// The character's animator parameters (all bool but `speed`, a float).
inline constexpr char speed[] = "speed";
inline constexpr char isClimb[] = "isClimb";
inline constexpr char isWallJump[] = "isWallJump";
inline constexpr char isWarp[] = "isWarp";
inline constexpr char isTyakuti[] = "isTyakuti";
inline constexpr char isTame[] = "isTame";
inline constexpr char isBigJump[] = "isBigJump";
inline constexpr char isCeil[] = "isCeil";
inline constexpr char CeilWalk[] = "CeilWalk";
inline constexpr char isSliding[] = "isSliding";
inline constexpr char isDown[] = "isDown";
inline constexpr char isJump[] = "isJump";
inline constexpr char isFall[] = "isFall";
inline constexpr char isGameOver[] = "isGameOver";
}  // namespace param
