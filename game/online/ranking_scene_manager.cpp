#include "game/online/ranking_scene_manager.h"

#include "common/hiscore_schema.h"
#include "common/record_rules.h"
#include "common/replay_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/bounded_file.h"
#include "engine/store/device_storage.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_tweens.h"
#include "game/online/ranking_loader.h"
#include "game/online/ranking_names.h"
#include "game/replay/build_id.h"
#include "game/replay/run_tape.h"
#include "game/run/run_names.h"
#include "game/title/button_manager.h"
#include "game/title/title_names.h"

namespace {

// Texts for highScoreLabel; kUnreadable also fills a board row whose score does not parse.
constexpr const char* kReading = "取得中...";
constexpr const char* kNoEntry = "-----";
constexpr const char* kUnreadable = "エラー";
constexpr const char* kSending = "送信中...";
constexpr const char* kSendFailed = "送信失敗";

/// A backend reply that a waiting sequence polls for.
struct Found {
  bool arrived = false;
  std::optional<std::string> error;
  std::vector<online::ScoreRecord> records;
};
struct Saved {
  bool arrived = false;
  std::optional<std::string> error;
  online::ScoreRecord record;
  std::string writeKey;
  // The server said the record no longer exists, as opposed to a failure that leaves its state
  // unknown.
  bool gone = false;
};

// The callback and the waiting routine share ownership of the reply, so it stays valid whichever
// of them ends first.
std::shared_ptr<Found> find(const online::ScoreQuery& q) {
  auto out = std::make_shared<Found>();
  online::Backend::instance().findScores(
      q, [out](const std::optional<std::string>& e, const std::vector<online::ScoreRecord>& r) {
        *out = {true, e, r};
      });
  return out;
}

struct Fetched {
  bool arrived = false;
  std::optional<std::string> error;
  std::string replay;
};

// The kept best run goes with the best score: the server plays it back before
// it stores the score. None kept (a best from before runs were kept) sends none,
// and the server's refusal says why.
std::string bestRunReplay() {
  std::string bytes, why;
  if (!qv::readBoundedFile(replay::RunTape::bestPath(), replay::kMaxReplayBytes, bytes, why)) return "";
  return bytes;
}

// Why the best score cannot be sent when its run was not kept because the board
// could not take it (the run tape's note), else "".
std::string bestNotKept(double bestScore) {
  std::string note, why;
  if (!qv::readBoundedFile(replay::RunTape::bestNotePath(), 4096, note, why)) return "";
  const size_t space = note.find(' ');
  if (space == std::string::npos || note.substr(0, space) != online::plainNumberText(bestScore)) return "";
  return note.substr(space + 1);
}

std::shared_ptr<Saved> save(const online::ScoreRecord& r, const std::string& key) {
  auto out = std::make_shared<Saved>();
  online::Backend::instance().saveScore(
      r, key, bestRunReplay(),
      [out](const std::optional<std::string>& e, const online::ScoreRecord& s, const std::string& k, bool g) {
        *out = {true, e, s, k, g};
      });
  return out;
}

online::ScoreQuery byId(const std::string& id) {
  online::ScoreQuery q;
  q.whereField = records::kObjectId;
  q.whereText = id;
  q.limit = 1;
  return q;
}

online::ScoreQuery topOf(const online::RankingInfo& board, int limit) {
  online::ScoreQuery q;
  // The leading minus asks for the highest score first.
  q.order = board.Order == online::ScoreOrder::OrderByDescending ? "-score" : "score";
  q.limit = limit;
  return q;
}

// Without an id the save makes a new record instead of updating one; name and score are kept.
online::ScoreRecord fresh(online::ScoreRecord r) {
  r.objectId.clear();
  return r;
}

/// Built outside the sequences, so no lambda lives in a coroutine frame.
template <class Reply>
qv::WaitAwaiter arrival(std::shared_ptr<Reply> reply) {
  return qv::waitUntil([reply] { return reply->arrived; });
}

// Stands in for a lookup when there is no id: it has already arrived with no records, so the
// caller treats it like a record that was not found.
std::shared_ptr<Found> nothingToFind() {
  auto out = std::make_shared<Found>();
  out->arrived = true;
  return out;
}

void setText(const qv::Ref<qv::UIText>& t, const std::string& s) {
  if (auto* p = t.get()) p->text = s;
}

}  // namespace

// The id is read from the store once and then cached; empty text means this device has no record.
std::string RankingSceneManager::ObjectID() {
  if (!objectId_) objectId_ = qv::DeviceStorage::saves().loadString(board_.objectIdKey()).value_or("");
  return *objectId_;
}

void RankingSceneManager::setObjectID(const std::string& id) {
  if (ObjectID() == id) return;
  objectId_ = id;
  qv::DeviceStorage::saves().saveString(board_.objectIdKey(), id);
}

std::string RankingSceneManager::InputtedNameForSave() const {
  const auto* f = nameInputField.get();
  return records::cleanName(f ? f->text : "");
}

void RankingSceneManager::setInteractable(bool on) {
  if (auto* b = sendScoreButton.get()) b->interactable = on;
}

void RankingSceneManager::start() {
  setInteractable(false);
  // Must come before the first ObjectID() call, which caches the id stored under this board's key.
  board_ = online::RankingLoader::board();
  lastScore_ = online::RankingLoader::lastScore();
  qv::Log::write(board_.objectIdKey() + "=" + ObjectID());
  ++busy_;  // counted from the tap, before the sequence's first step
  startRoutine(GetHighScoreAndRankingBoard());
}

qv::Routine RankingSceneManager::GetHighScoreAndRankingBoard() {
  setText(scoreLabel, lastScore_->TextForDisplay());
  setText(captionLabel, "");
  setText(highScoreLabel, kReading);
  // Locals live at the top of the sequence: they must outlast every wait.
  std::shared_ptr<Found> mine = ObjectID().empty() ? nothingToFind() : find(byId(ObjectID()));
  co_await arrival(mine);
  std::unique_ptr<online::IScore> stored;
  if (mine->records.empty()) {
    // No id yet, or the server no longer has the record: sending makes one.
    setText(highScoreLabel, mine->error ? std::string(kUnreadable) : std::string(kNoEntry));
  } else {
    record_ = mine->records.front();
    stored = board_.BuildScore(online::plainNumberText(record_->score));
    setText(highScoreLabel, stored ? stored->TextForDisplay() : std::string(kUnreadable));
    if (auto* f = nameInputField.get()) f->text = record_->name;
  }
  co_await LoadRankingBoard();
  // The player reads why, not only that it failed.
  if (mine->error) setText(captionLabel, "記録を読み込めませんでした: " + *mine->error);
  if (mine->error || listFailed_) {
    // The entry could not be read: sending now might make a second record.
    setInteractable(false);
  } else if (!record_) {
    setInteractable(true);
  } else {
    const double was = stored ? stored->Value() : 0;
    const bool better =
        stored && (board_.Order == online::ScoreOrder::OrderByDescending ? was < lastScore_->Value()
                                                                         : lastScore_->Value() < was);
    setInteractable(better);
    qv::Log::write("登録済みスコア:" + online::plainNumberText(was) +
                   " 今回スコア:" + online::plainNumberText(lastScore_->Value()) +
                   " ハイスコア更新:" + (better ? "True" : "False"));
  }
  opened_ = true;
  --busy_;
}

void RankingSceneManager::SendScore() {
  if (busy_) return;
  // Raised here rather than in the routine, so a second tap is refused from this moment on.
  ++busy_;
  startRoutine(SendScoreEnumerator());
}

qv::Routine RankingSceneManager::SendScoreEnumerator() {
  setInteractable(false);
  setText(highScoreLabel, kSending);
  setText(captionLabel, "");
  auto& store = qv::DeviceStorage::saves();
  online::ScoreRecord rec = record_.value_or(online::ScoreRecord{ObjectID(), "", 0});
  rec.name = InputtedNameForSave();
  rec.score = lastScore_->Value();
  const std::string key = rec.objectId.empty() ? "" : store.loadString(board_.writeKeyKey()).value_or("");
  if (const std::string why = bestNotKept(rec.score); !why.empty()) {
    // The server would refuse the older kept run with this score: say the real reason.
    setText(highScoreLabel, kSendFailed);
    setText(captionLabel, "送信できませんでした: " + why);
    --busy_;
    co_return;
  }
  auto sent = save(rec, key);
  co_await arrival(sent);
  // Only the server's word that the record is gone makes a new one safe;
  // after a lost reply the first save may well have been stored.
  if (sent->error && sent->gone) sent = save(fresh(rec), "");
  co_await arrival(sent);
  if (sent->error) {
    setText(highScoreLabel, kSendFailed);
    setText(captionLabel, "送信できませんでした: " + *sent->error);
    setInteractable(true);  // the player may try again
    --busy_;
    co_return;
  }
  // The key first: an id without its key could never be updated again.
  if (!store.saveString(board_.writeKeyKey(), sent->writeKey))
    setText(captionLabel, "この端末に記録のかぎを保存できませんでした。");
  setObjectID(sent->record.objectId);
  record_ = sent->record;
  if (auto* f = nameInputField.get()) f->text = rec.name;
  setText(highScoreLabel, lastScore_->TextForDisplay());
  co_await LoadRankingBoard();
  --busy_;
}

void RankingSceneManager::clearRows() {
  auto* content = scrollViewContent.get();
  if (!content) return;
  const auto& kids = content->transform().children();
  // Goes from the last child to the first, so a removal cannot shift the ones still to be visited.
  for (size_t i = kids.size(); i-- > 0;) qv::engine().destroy(&kids[i]->gameObject());
}

qv::Routine RankingSceneManager::LoadRankingBoard() {
  clearRows();
  setText(ownRankLabel, "");
  auto* content = scrollViewContent.get();
  if (content && readingNodePrefab) readingNodePrefab(*content);
  auto list = find(topOf(board_, kRows));
  co_await arrival(list);
  qv::Log::write("データ取得 : " + std::to_string(list->records.size()) + "件");
  clearRows();
  content = scrollViewContent.get();
  if (!content) co_return;
  listFailed_ = list->error.has_value();
  if (list->error && unavailableNodePrefab) unavailableNodePrefab(*content);
  if (list->error) setText(captionLabel, "ランキングを読み込めませんでした: " + *list->error);
  bool listed = false;
  int index = 0;
  for (const auto& r : list->records) {
    auto score = board_.BuildScore(online::plainNumberText(r.score));
    const bool mine = record_ && r.objectId == record_->objectId;
    listed = listed || mine;
    if (rankingNodePrefab)
      rankingNodePrefab(*content,
                        {index + 1, r.name, score ? score->TextForDisplay() : kUnreadable, mine, r.objectId},
                        index);
    ++index;
  }
  if (!list->error && list->records.empty() && notFoundNodePrefab) notFoundNodePrefab(*content);
  if (record_ && !listed && !list->error) co_await LoadOwnRank();
}

qv::Routine RankingSceneManager::LoadOwnRank() {
  // The place counts every entry above this one; equal scores reached
  // earlier stand above it too.
  auto wide = find(topOf(board_, records::kMaxQueryLimit));
  co_await arrival(wide);
  if (wide->error || !record_) co_return;
  // The list is already in board order, so the place is the index plus one: a match at i = 41
  // reads as 42. Without a match the label says the place is below the query limit.
  for (size_t i = 0; i < wide->records.size(); ++i) {
    if (wide->records[i].objectId == record_->objectId) {
      setText(ownRankLabel, "あなたの順位: " + std::to_string(i + 1) + "位");
      co_return;
    }
  }
  setText(ownRankLabel, "あなたの順位: " + std::to_string(records::kMaxQueryLimit) + "位より下");
}

void RankingSceneManager::Watch(const std::string& objectId) {
  if (busy_) return;
  ++busy_;
  startRoutine(WatchEnumerator(objectId));
}

qv::Routine RankingSceneManager::WatchEnumerator(std::string objectId) {
  setText(captionLabel, "リプレイを取得中...");
  auto got = std::make_shared<Fetched>();
  online::Backend::instance().fetchReplay(objectId,
                                          [got](const std::optional<std::string>& e, const std::string& r) {
                                            *got = {true, e, r};
                                          });
  co_await arrival(got);
  --busy_;
  if (got->error) {
    setText(captionLabel, "リプレイを見られません: " + *got->error);
    co_return;
  }
  replay::ParseResult parsed = replay::parseReplay(got->replay);
  std::string why = parsed.replay ? replay::versionMismatch(*parsed.replay) : parsed.error;
  if (!why.empty() || !replay::RunTape::watchReplay(std::move(*parsed.replay), scene::StartScene)) {
    // Another build would play the same inputs differently: say so instead of misplaying.
    qv::Log::write("replay of record " + objectId + " not played: " + why);
    setText(captionLabel, parsed.replay && !why.empty() ? "別のバージョンのリプレイは見られません。"
                                                        : "リプレイが壊れているため見られません。");
    co_return;
  }
  setText(captionLabel, "");
}

void RankingSceneManager::OnCloseButtonClick() {
  if (auto* o = qv::engine().find(object::ButtonManager))
    if (auto* bm = o->getComponent<ButtonManager>()) bm->Back2();
  // The callback captures its own Ref instead of this object, so it does not depend on the manager
  // when the slide ends.
  qv::Ref<qv::UIButton> close = closeButton;
  auto unload = [close] {
    if (auto* b = close.get()) b->interactable = false;
    qv::engine().unload(scene::Ranking);
  };
  // The panel slides out for 0.3 seconds before the scene is unloaded; without a panel the unload
  // happens at once.
  if (auto* r = ranks.get())
    qv::Tweens::anchorPosX(*r, -2500, 0.3f).onComplete(unload);
  else
    unload();
}
