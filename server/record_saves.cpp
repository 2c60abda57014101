#include "server/record_saves.h"

#include <algorithm>
#include <iostream>

#include "common/base64.h"
#include "common/hiscore_schema.h"
#include "common/record_rules.h"
#include "common/replay_file.h"
#include "server/api_replies.h"
#include "server/credentials.h"
#include "server/replay_checks.h"
#include "server/run_tickets.h"

namespace qserver {
namespace {

using nlohmann::json;

constexpr const char* kReplayField = "replay";
constexpr const char* kScoreNote = "score";

/// Reads name and score of a record body; a refusal when either is missing or wrong.
std::optional<ApiResponse> readRecord(const json& j, ScoreRecord& r) {
  auto name = j.find(records::kName);
  auto score = j.find(records::kScore);
  if (name == j.end() || score == j.end() || !name->is_string() || !score->is_number())
    return apiError(400, "bad_value");
  r.name = name->get<std::string>();
  r.score = score->get<double>();
  // The game cleans the name before sending; anything else was not typed into it.
  if (!records::nameIsClean(r.name)) return apiError(400, "bad_name");
  if (!records::scoreIsPlausible(r.score)) return apiError(400, "bad_score");
  return std::nullopt;
}

// Spends one from the client's bucket and, for a named record, one from the
// record's: 429 with the longer of the waits when either is empty, else status 0.
// The record's bucket means rotating addresses does not let one device rewrite
// its entry without pause.
ApiResponse limitClientAndRecord(RateLimiter& byClient, RateLimiter& byRecord, const ApiRequest& req,
                                 const std::string& recordId) {
  const bool clientOk = byClient.allow(req.client);
  const bool recordOk = recordId.empty() || byRecord.allow(recordId);
  if (clientOk && recordOk) return ApiResponse{0, ""};
  return rateLimited(
      std::max(clientOk ? 0 : byClient.retryAfter(req.client), recordOk ? 0 : byRecord.retryAfter(recordId)));
}

}  // namespace

RecordSaves::RecordSaves(Storage& storage, const ApiLimits& limits, RunTickets& tickets, BoardCache& board)
    : storage_(storage),
      maxReplayBytes_(limits.maxReplayBytes),
      runsWithinTicketTime_(limits.runsWithinTicketTime),
      tickets_(tickets),
      board_(board),
      writesByClient_(limits.writesPerMinutePerClient, limits.writeBurstPerClient),
      writesByRecord_(limits.writesPerMinutePerRecord, limits.writeBurstPerRecord),
      verifiesByClient_(limits.verifiesPerMinutePerClient, limits.verifyBurstPerClient),
      verifiesByRecord_(limits.verifiesPerMinutePerRecord, limits.verifyBurstPerRecord) {
  // Several instances on one database spend from the same buckets.
  if (SharedBuckets* shared = storage.sharedBuckets()) {
    writesByClient_.share(shared, "writes-address:");
    writesByRecord_.share(shared, "writes-record:");
    verifiesByClient_.share(shared, "checks-address:");
    verifiesByRecord_.share(shared, "checks-record:");
  }
}

ApiResponse RecordSaves::prepare(const ApiRequest& req, const std::string& id, bool checked,
                                 RecordSave& save) {
  save.create = id.empty();
  if (save.create && !req.idempotencyKey.empty() && !idempotencyKeyIsValid(req.idempotencyKey))
    return apiError(400, "bad_value");
  json j;
  std::set<std::string> allowed = {records::kName, records::kScore, kReplayField};
  if (!save.create) allowed.insert(records::kWriteKey);
  if (auto bad = parseObject(req.body, allowed, j)) return *bad;
  if (auto bad = readRecord(j, save.record)) return *bad;
  if (!save.create && (!readString(j, records::kWriteKey, save.writeKey) || save.writeKey.empty()))
    return apiError(403, "write_key");
  if (j.contains(kReplayField) && !readString(j, kReplayField, save.replay))
    return apiError(400, "bad_value");
  if (save.replay.empty() && checked) return apiError(400, "replay_required");
  if (!save.replay.empty()) {
    // Cheap checks here; only a replay that reads whole goes on to be played.
    if (save.replay.size() > (maxReplayBytes_ + 2) / 3 * 4) return apiError(413, "replay_too_large");
    const auto bytes = records::base64Decode(save.replay);
    if (!bytes) return apiError(400, "bad_replay");
    if (bytes->size() > maxReplayBytes_) return apiError(413, "replay_too_large");
    const replay::ParseResult parsed = replay::parseReplay(*bytes);
    if (!parsed.replay) return apiError(400, "bad_replay");
    // Test switches (a character that cannot lose, a chosen event, the
    // autoplayer) make a run no player could have had; the kept run's note of
    // its own score is the one switch that changes nothing in play.
    for (const replay::Entry& e : parsed.replay->switches)
      if (e.key != kScoreNote) return apiError(422, "unfair_run");
    if (checked) {
      if (!replay::versionMismatch(*parsed.replay).empty()) return apiError(422, "other_build");
      const RunRefusal bad = checkRunHeader(*parsed.replay, save.record.score);
      if (bad.status) {
        std::cerr << "quiver-server: replay refused: " << bad.why << std::endl;
        return apiError(bad.status, bad.code);
      }
      // One replay, one record: the same bytes under another name are a copy.
      save.replay = records::base64Encode(*bytes);
      if (storage_.replayKept(replayContentHash(save.replay))) return apiError(409, "replay_reused");
      save.ticket = parsed.replay->ticket;
    }
  }
  if (auto limited = limitClientAndRecord(writesByClient_, writesByRecord_, req, id); limited.status)
    return limited;
  if (checked)
    if (auto limited = limitClientAndRecord(verifiesByClient_, verifiesByRecord_, req, id); limited.status)
      return limited;
  if (!save.ticket.empty()) {
    // Claimed last, so that no earlier refusal spends it; a refusal from here on does.
    int64_t issuedAt = 0;
    if (auto bad = tickets_.claim(save.ticket, id, req, issuedAt); bad.status) return bad;
    const replay::ParseResult parsed = replay::parseReplay(*records::base64Decode(save.replay));
    const RunRefusal late = checkRunAgainstTicket(*parsed.replay, issuedAt, unixNow(), runsWithinTicketTime_);
    if (late.status) {
      std::cerr << "quiver-server: replay refused: " << late.why << std::endl;
      return apiError(late.status, late.code);
    }
  }
  save.record.objectId = id;
  return ApiResponse{0, ""};
}

ApiResponse RecordSaves::store(RecordSave& save, const std::string& idempotencyKey) {
  struct Changed {  // whatever the outcome, a write may have reached the board
    BoardCache& board;
    ~Changed() { board.changed(); }
  } changed{board_};
  const int64_t now = unixNow();
  if (save.create && !idempotencyKey.empty()) return createOnce(save, idempotencyKey);
  if (save.create) {
    // Ids are the server's; the write key is the only thing that lets a device
    // change its record later, and only its hash is kept.
    std::string key;
    if (save.writeKeyHash.empty()) {
      save.record.objectId = newObjectId();
      key = randomSecret();
      save.writeKeyHash = secretHash(key);
    }
    storage_.createScore(save.record, save.writeKeyHash, now, save.replay);
    return replyJson(201, {{records::kObjectId, save.record.objectId}, {records::kWriteKey, key}});
  }
  if (save.writeKeyHash.empty()) save.writeKeyHash = secretHash(save.writeKey);
  switch (storage_.updateScore(save.record, save.writeKeyHash, now, save.replay)) {
    case UpdateResult::Updated:
      return replyJson(200, {{records::kObjectId, save.record.objectId}});
    case UpdateResult::NotFound:
      return apiError(404, "record_not_found");
    case UpdateResult::WrongKey:
      return apiError(403, "write_key");
  }
  return apiError(500, "internal");
}

ApiResponse RecordSaves::createOnce(RecordSave& save, const std::string& idempotencyKey) {
  const std::string keyHash = secretHash(idempotencyKey);
  auto answer = [&](const CreateKeyRow& row) {
    return replyJson(201, {{records::kObjectId, row.objectId},
                           {records::kWriteKey, unsealWriteKey(row.sealedWriteKey, idempotencyKey)}});
  };
  if (auto kept = storage_.findCreateKey(keyHash)) return answer(*kept);
  save.record.objectId = newObjectId();
  const std::string key = randomSecret();
  if (storage_.createScoreOnce(save.record, secretHash(key), unixNow(), save.replay,
                               CreateKey{keyHash, sealWriteKey(key, idempotencyKey)}))
    return replyJson(201, {{records::kObjectId, save.record.objectId}, {records::kWriteKey, key}});
  // Another try of the same create won the race: its record is the answer.
  if (auto kept = storage_.findCreateKey(keyHash)) return answer(*kept);
  throw StorageError("a create key was taken and then not found");
}

ApiResponse RecordSaves::create(const ApiRequest& req) {
  RecordSave save;
  if (auto bad = prepare(req, "", false, save); bad.status) return bad;
  return store(save, req.idempotencyKey);
}

ApiResponse RecordSaves::update(const ApiRequest& req, const std::string& objectId) {
  RecordSave save;
  if (auto bad = prepare(req, objectId, false, save); bad.status) return bad;
  return store(save);
}

}  // namespace qserver
