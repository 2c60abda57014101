#pragma once
// Scene and object names that code elsewhere looks up, spelled as the scenes build them.
namespace scenes::names {

inline constexpr const char* kTitleScene = "StartScene";
/// The ranking board, loaded over the title.
inline constexpr const char* kRankingScene = "Ranking";

/// Objects of the title scene the board finds by name.
inline constexpr const char* kButtonManager = "ButtonManager";
inline constexpr const char* kGameOverManager = "GameOverManager";

/// Buttons and fields scripted sessions press.
inline constexpr const char* kRankButton = "RankB";
inline constexpr const char* kSendScoreButton = "SendScoreB";
inline constexpr const char* kRankCloseButton = "RankCloseB";
inline constexpr const char* kNameField = "NameField";

}  // namespace scenes::names
