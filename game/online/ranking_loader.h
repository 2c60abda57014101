#pragma once
// Opens the ranking board: settles the board in force and the last score,
// then loads "Ranking" over the title. The board reads both on its creation.
#include <memory>

#include "game/online/ranking_info.h"

namespace online {

class RankingLoader {
 public:
  /// Board `boardIndex` with `score` as a number score in that board's format.
  /// False (and nothing loads) when the board does not keep number scores.
  static bool open(int boardIndex, double score);
  /// Settles the board and score without loading the scene (tests, the opener itself).
  static bool prepare(int boardIndex, std::shared_ptr<IScore> score);

  static const RankingInfo& board();
  static std::shared_ptr<IScore> lastScore();
};

}  // namespace online
