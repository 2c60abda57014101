#include "server/record_reads.h"

#include <array>
#include <atomic>

#include "common/base64.h"
#include "common/hiscore_schema.h"
#include "server/api_replies.h"
#include "server/board_json.h"
#include "server/replay_checks.h"

namespace qserver {
namespace {

using nlohmann::json;

constexpr int kMaxQueryLimit = records::kMaxQueryLimit;
constexpr const char* kReplayField = "replay";

std::optional<ScoreField> scoreField(const std::string& name) {
  if (name == records::kObjectId) return ScoreField::ObjectId;
  if (name == records::kName) return ScoreField::Name;
  if (name == records::kScore) return ScoreField::Score;
  return std::nullopt;
}

/// Reads a query body; a refusal, or none with `q` filled in.
std::optional<ApiResponse> parseQuery(const std::string& body, ScoreQuery& q) {
  json j;
  if (auto bad = parseObject(body, {"where", "order", "limit"}, j)) return *bad;
  if (auto w = j.find("where"); w != j.end()) {
    if (!w->is_object() || w->size() > 1) return apiError(400, "bad_value");
    for (const auto& [key, value] : w->items()) {
      q.whereField = scoreField(key);
      if (!q.whereField) return apiError(400, "unknown_field");
      if (*q.whereField == ScoreField::Score) {
        if (!value.is_number()) return apiError(400, "bad_value");
        q.whereNumber = value.get<double>();
      } else {
        if (!value.is_string()) return apiError(400, "bad_value");
        q.whereText = value.get<std::string>();
        // No stored name or id holds a NUL, and PostgreSQL cannot even be asked for one.
        if (q.whereText.find('\0') != std::string::npos) return apiError(400, "bad_value");
      }
    }
  }
  if (auto o = j.find("order"); o != j.end()) {
    if (!o->is_string()) return apiError(400, "bad_value");
    std::string name = o->get<std::string>();
    q.descending = !name.empty() && name[0] == '-';
    if (q.descending) name.erase(0, 1);
    q.orderField = scoreField(name);
    if (!q.orderField) return apiError(400, "unknown_field");
  }
  if (auto l = j.find("limit"); l != j.end()) {
    if (!l->is_number_integer() || l->get<int64_t>() < 1 || l->get<int64_t>() > kMaxQueryLimit)
      return apiError(400, "bad_value");
    q.limit = l->get<int>();
  } else {
    q.limit = kMaxQueryLimit;
  }
  return std::nullopt;
}

/// The kept answer's name for a query over the whole board; "" for a query
/// with a condition (one record, one name), which is read each time.
std::string boardKey(const ScoreQuery& q) {
  if (q.whereField) return "";
  std::string key = q.orderField ? scoreColumn(*q.orderField) : "-";
  key += q.descending ? "<" : ">";
  key += std::to_string(q.limit);
  return key;
}

/// A socket thread's own copies of the kept answers, by the query's text as
/// sent: a read of an unchanged board is then one compare of that text and
/// one load of the cache's epoch, with no lock, no parse and no copy. The
/// query's key is a function of its text alone, so it is parsed once here.
struct LocalAnswer {
  uint64_t owner = 0;  // the RecordReads it came from (0: none)
  std::string query;
  std::string key;  // "" when the query is not one over the whole board, or refused
  bool kept = false;
  uint64_t epoch = 0;
  BoardCache::Clock::time_point goodUntil{};
  std::string body;
};
constexpr size_t kLocalAnswers = 4;  // distinct queries one thread keeps at once
thread_local std::array<LocalAnswer, kLocalAnswers> localAnswers;
thread_local size_t nextLocalAnswer = 0;

std::atomic<uint64_t> lastReadsId{0};

}  // namespace

RecordReads::RecordReads(Storage& storage, BoardCache& board)
    : storage_(storage), board_(board), id_(++lastReadsId) {}

std::optional<std::string_view> RecordReads::keptAnswer(std::string_view body) const {
  LocalAnswer* a = nullptr;
  for (auto& candidate : localAnswers)
    if (candidate.owner == id_ && candidate.query == body) a = &candidate;
  if (!a) {
    a = &localAnswers[nextLocalAnswer++ % kLocalAnswers];
    a->owner = id_;
    a->query.assign(body);
    ScoreQuery q;
    a->key = parseQuery(a->query, q) ? "" : boardKey(q);
    a->kept = false;
  }
  if (a->key.empty()) return std::nullopt;
  const auto now = BoardCache::Clock::now();
  if (a->kept && a->epoch == board_.epoch() && now < a->goodUntil) return a->body;
  auto found = board_.findKept(a->key, now);
  a->kept = found.has_value();
  if (!found) return std::nullopt;
  a->body = std::move(found->body);
  a->epoch = found->epoch;
  a->goodUntil = found->goodUntil;
  return a->body;
}

ApiResponse RecordReads::query(const ApiRequest& req) {
  ScoreQuery q;
  if (auto bad = parseQuery(req.body, q)) return *bad;
  const std::string key = boardKey(q);
  if (key.empty()) return ApiResponse{200, boardJson(storage_.findScores(q))};
  if (auto kept = board_.find(key)) return ApiResponse{200, std::move(*kept)};
  const BoardCache::Stamp stamp = board_.stamp();
  std::string body = boardJson(storage_.findScores(q));
  board_.keep(key, stamp, body);
  return ApiResponse{200, std::move(body)};
}

ApiResponse RecordReads::replay(const std::string& objectId) {
  auto replay = storage_.findReplay(objectId);
  if (!replay) return apiError(404, "no_replay");
  const auto bytes = records::base64Decode(*replay);
  // Others get only what playback needs; a file of the old format (which kept
  // the player's money and purchases) is not given out at all.
  const std::string served = bytes ? servedReplay(*bytes) : "";
  if (served.empty()) return apiError(404, "no_replay");
  return replyJson(200, {{records::kObjectId, objectId}, {kReplayField, records::base64Encode(served)}});
}

}  // namespace qserver
