#pragma once
// Names the ranking board and its records panel look up or store, spelled as
// stored or tapped (the scene's name "Ranking" is in run/run_names.h).

namespace object {
inline constexpr char RankB[] = "RankB";  // the title's ranking button
inline constexpr char SendScoreB[] = "SendScoreB";
inline constexpr char WatchB[] = "WatchB";  // a board row's "見る", followed by the row's place (WatchB1 ...)
inline constexpr char RankCloseB[] = "RankCloseB";
inline constexpr char NameField[] = "NameField";
inline constexpr char RankingSceneManager[] = "RankingSceneManager";
}  // namespace object
