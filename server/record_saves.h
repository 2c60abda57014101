#pragma once
// Saving a record: a create (the server picks its id and hands out the write
// key that alone may change it later) or an update under that key. A save is
// read and checked before anything is stored or played: its name and score
// against the record rules, its replay's header against what the game writes,
// the rate limits per address and per record, and last its run ticket. With
// an idempotency key a create's retry answers the record the first try made.
#include <string>

#include "server/api_types.h"
#include "server/board_cache.h"
#include "server/rate_limiter.h"
#include "server/storage.h"

namespace qserver {

class RunTickets;

/// A record save as parsed and checked before any replay runs.
struct RecordSave {
  ScoreRecord record;
  std::string writeKey;  // updates only
  std::string replay;    // base64 (canonical once read); may be empty when scores are trusted
  std::string ticket;    // the run ticket claimed for this save, given back if it is never checked
  bool create = true;
  /// A queued check's: the create's id (in `record`) and this hash were
  /// chosen when it was queued; empty for a save stored as it comes.
  std::string writeKeyHash;
};

class RecordSaves {
 public:
  RecordSaves(Storage& storage, const ApiLimits& limits, RunTickets& tickets, BoardCache& board);
  /// POST /classes/HiScore {name, score, replay?}, stored as sent (trusted scores): 201 {objectId, writeKey}.
  ApiResponse create(const ApiRequest& req);
  /// PUT /classes/HiScore/ID {writeKey, name, score, replay?}, stored as sent: 200 {objectId}.
  ApiResponse update(const ApiRequest& req, const std::string& objectId);

  /// Reads and checks a save of `objectId` ("" creates one) and spends its rate
  /// limits; `checked` when its replay is to be played before it is stored (a
  /// replay is then required, its header checked and its ticket claimed).
  /// A refusal, or status 0 with `save` filled in.
  ApiResponse prepare(const ApiRequest& req, const std::string& objectId, bool checked, RecordSave& save);
  /// Stores a prepared save; a create with `idempotencyKey` at most once for that key.
  ApiResponse store(RecordSave& save, const std::string& idempotencyKey = "");

 private:
  ApiResponse createOnce(RecordSave& save, const std::string& idempotencyKey);

  Storage& storage_;
  size_t maxReplayBytes_;
  bool runsWithinTicketTime_;
  RunTickets& tickets_;
  BoardCache& board_;
  RateLimiter writesByClient_, writesByRecord_, verifiesByClient_, verifiesByRecord_;
};

}  // namespace qserver
