/*
 * Fills the records panel in the board's scene and, from the title, slides the menu away and opens
 * the board. Both paths take their figures from GameOverManager and use zeros when there is none.
 */
#include "game/online/rank_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_tweens.h"
#include "game/online/ranking_info.h"
#include "game/online/ranking_loader.h"
#include "game/online/ranking_names.h"
#include "game/run/run_names.h"
#include "game/title/button_manager.h"
#include "game/title/game_over_manager.h"
#include "game/title/title_names.h"

namespace {
// Shared by the slides here, so the title and the points text, started together, also arrive
// together.
constexpr float kSlide = 0.4f;
constexpr float kPanelX = 300;
}  // namespace

void RankManager::start() {
  if (!isRankBord) return;
  // Looked up by name when the scene starts; if no such object is found, the reference set
  // beforehand stays in use.
  if (auto* o = qv::engine().find(object::GameOverManager))
    gameOverManager = o->getComponent<GameOverManager>();
  const GameOverManager* g = gameOverManager.get();
  if (auto* t = kamikaihiNum.get()) t->text = std::to_string(g ? g->GetKamikaihiNum() : 0);
  if (auto* t = playNum.get()) t->text = std::to_string(g ? g->GetPlayNum() : 0);
  // A float's shortest text: 123 stays "123", 12.5 stays "12.5".
  if (auto* t = text.get()) t->text = online::plainNumberText(g ? g->GetBestScore() : 0.0f);
  if (auto* t = LongTime.get()) t->text = std::to_string(g ? g->GetPlayTime() : 0);
  if (auto* r = ranks.get()) qv::Tweens::anchorPosX(*r, kPanelX, kSlide);
}

void RankManager::RankOpen() {
  if (auto* s = movemenu.get()) s->play();
  if (auto* t = Titles.get()) qv::Tweens::anchorPosX(*t, static_cast<float>(movex), kSlide);
  if (auto* p = pointText.get()) qv::Tweens::anchorPosX(*p, static_cast<float>(movex), kSlide);
  if (auto* b = buttonManager.get()) b->CharaRun(-1.15f, 0.5f, false);
  // The best score is read at the moment of opening, so the board gets the current value.
  const GameOverManager* g = gameOverManager.get();
  online::RankingLoader::open(0, g ? g->GetBestScore() : 0.0);
}
