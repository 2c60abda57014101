#include "server/record_reads.h"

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

bool isBoardQuery(const ApiRequest& req) {
  return req.method == "POST" && req.path == std::string("/classes/") + records::kHiScoreClass + "/query";
}

}  // namespace

std::optional<ApiResponse> RecordReads::cachedAnswer(const ApiRequest& req) const {
  if (!isBoardQuery(req)) return std::nullopt;
  ScoreQuery q;
  if (parseQuery(req.body, q)) return std::nullopt;
  const std::string key = boardKey(q);
  if (key.empty()) return std::nullopt;
  auto body = board_.find(key);
  if (!body) return std::nullopt;
  return ApiResponse{200, std::move(*body)};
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
