/*
 * Holds one process-wide pair, the board index and the last score, which hands data from the
 * opener to the ranking scene. open() wraps the number as a score, lets prepare() check and store
 * it, and only then loads the scene, because the scene reads the pair through board() and
 * lastScore() as it starts.
 */
#include "game/online/ranking_loader.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/online/ranking_names.h"
#include "game/run/run_names.h"
#include "game/title/title_names.h"

namespace online {
namespace {

struct Opened {
  int board = 0;
  std::shared_ptr<IScore> score;
};

Opened& opened() {
  static Opened o;
  return o;
}

}  // namespace

bool RankingLoader::prepare(int boardIndex, std::shared_ptr<IScore> score) {
  const RankingInfo& info = rankingBoard(boardIndex);
  // A refused score leaves the pair from the previous call as it was.
  if (!score || score->Type() != info.Type) {
    qv::Log::write("ランキングの種類とスコアの種類が違います");
    return false;
  }
  opened() = {boardIndex, std::move(score)};
  return true;
}

bool RankingLoader::open(int boardIndex, double score) {
  // A second tap while the board is up opens nothing more.
  if (qv::engine().sceneNamed(scene::Ranking)) return false;
  const RankingInfo& info = rankingBoard(boardIndex);
  if (!prepare(boardIndex, std::make_shared<NumberScore>(score, info.CustomFormat))) return false;
  return qv::engine().loadAdditive(scene::Ranking);
}

const RankingInfo& RankingLoader::board() { return rankingBoard(opened().board); }

std::shared_ptr<IScore> RankingLoader::lastScore() {
  // If no score was prepared, a zero is created and kept, so callers do not get null and later
  // calls return the same object.
  if (!opened().score) opened().score = std::make_shared<NumberScore>(0, board().CustomFormat);
  return opened().score;
}

}  // namespace online
