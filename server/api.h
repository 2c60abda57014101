#pragma once
// The service's operations, free of any transport: a parsed request in, a
// status and JSON body out. The HTTP layer feeds it; tests may too.
//
//   GET  /health                      -> {"status":"ok"}, 503 while the database is out of reach
//   POST /users        {username, password}           sign up (does not log in)
//   POST /login        {username, password}           -> {username, sessionToken}
//   POST /logout       Authorization: Bearer TOKEN    revokes the session
//   GET  /users/me     Authorization: Bearer TOKEN    -> {username}
//   POST /classes/HiScore/query {where?, order?, limit?} -> {results:[...]}
//   POST /classes/HiScore       {name, score}          -> {objectId, writeKey}
//   PUT  /classes/HiScore/ID    {writeKey, name, score} -> {objectId}
//   GET  /classes/HiScore/ID/replay                    -> {objectId, replay}
//   POST /tickets      {objectId?}                     -> {ticket, expiresIn} (see run_tickets.h)
//
// Record saves also carry `replay`, the run that earned the score (base64 of a
// replay file). With a verifier the server checks its header and ticket, replays
// it and stores the score only when the run reaches it; without one (trusted
// scores) a replay is kept unchecked.
//
// Errors answer {"code": "...", "error": "<a short Japanese sentence>"}.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/run_bounds.h"
#include "server/board_cache.h"
#include "server/login_limits.h"
#include "server/rate_limiter.h"
#include "server/storage.h"

namespace qserver {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query string
  std::string authorization;
  std::string client;  // the peer address, for rate limits
  std::string body;
  std::string idempotencyKey = "";  // a record create's own key: its retry makes no second record
};

struct ApiResponse {
  int status = 200;
  std::string body;
  int retryAfter = 0;  // seconds, for 429
};

struct ApiLimits {
  int64_t sessionSeconds = 30 * 24 * 3600;
  /// Log-in and sign-up attempts per client address.
  double authPerMinutePerClient = 20, authBurstPerClient = 10;
  /// Failed log-ins on one name from one address: a guesser there is slowed at once.
  double failuresPerMinutePerNameAndClient = 2, failureBurstPerNameAndClient = 5;
  /// Failed log-ins on one name from every address: looser, so that wrong
  /// passwords from elsewhere do not shut the owner out.
  double authPerMinutePerName = 10, authBurstPerName = 20;
  /// Record saves (create and update) per client address, so one client cannot flood the board.
  double writesPerMinutePerClient = 30, writeBurstPerClient = 10;
  /// Updates of one record (one device's entry), whatever address they come from.
  double writesPerMinutePerRecord = 6, writeBurstPerRecord = 5;
  /// Verified saves cost a replay each: their own, tighter buckets per address and per device (record).
  double verifiesPerMinutePerClient = 10, verifyBurstPerClient = 4;
  double verifiesPerMinutePerRecord = 4, verifyBurstPerRecord = 3;
  /// Largest replay accepted, decoded.
  size_t maxReplayBytes = records::kMaxSentReplayBytes;
  /// How often the board's kept answers are checked against writes made on other instances.
  std::chrono::milliseconds boardRefresh{50};
  /// Run tickets per client address, and how long one may wait for its save.
  double ticketsPerMinutePerClient = 30, ticketBurstPerClient = 10;
  int64_t ticketSeconds = 2 * 3600;
  /// A run may not last longer than the time since its ticket was issued (off
  /// only for tests whose sessions play faster than real time).
  bool runsWithinTicketTime = true;
};

class ReplayVerifier;
class HashPool;
class RunTickets;

/// A refusal with its code and message, as the client sees it.
ApiResponse apiError(int status, const std::string& code);

class Api {
 public:
  Api(Storage& storage, ApiLimits limits);
  ~Api();
  /// Never throws: storage faults become 503, anything else 500.
  ApiResponse handle(const ApiRequest& req);
  using Reply = std::function<void(ApiResponse)>;
  /// The same, answering through `done` exactly once: at once, or from a
  /// verifier thread for a save whose replay is being checked.
  void handleAsync(const ApiRequest& req, Reply done);
  /// Checks every record save's replay from now on (null: trusted scores).
  /// The verifier must outlive the answers it gives.
  /// On PostgreSQL also starts the sweeper that finishes checked saves other
  /// instances left (check_jobs.h); null stops it, before the verifier goes.
  void setVerifier(ReplayVerifier* verifier);
  /// Hashes passwords (log-in, sign-up) on `pool` from now on, not on the
  /// caller's thread (null: on the caller's). The pool must outlive the answers.
  void setHashPool(HashPool* pool) { hashPool_ = pool; }
  bool verifying() const { return verifier_ != nullptr; }
  /// A board read answered from the kept answers, on the caller's thread
  /// with no database; none when it needs the worker path.
  std::optional<ApiResponse> cachedAnswer(const ApiRequest& req) const;

 private:
  ApiResponse route(const ApiRequest& req);
  ApiResponse signUp(const ApiRequest& req);
  ApiResponse logIn(const ApiRequest& req);
  ApiResponse logOut(const ApiRequest& req);
  ApiResponse currentUser(const ApiRequest& req);
  ApiResponse queryScores(const ApiRequest& req);
  ApiResponse createScore(const ApiRequest& req);
  ApiResponse updateScore(const ApiRequest& req, const std::string& id);
  ApiResponse readReplay(const std::string& id);
  /// A record save as parsed and checked before any replay runs.
  struct Save {
    ScoreRecord record;
    std::string writeKey;  // updates only
    std::string replay;    // base64 (canonical once read); may be empty when scores are trusted
    std::string ticket;    // the run ticket claimed for this save, given back if it is never checked
    bool create = true;
    /// A queued check's: the create's id (in `record`) and this hash were
    /// chosen when it was queued; empty for a save stored as it comes.
    std::string writeKeyHash;
  };
  /// Reads and checks a save's body and spends its rate limits; a refusal, or status 0.
  ApiResponse prepareSave(const ApiRequest& req, const std::string& id, Save& save);
  ApiResponse store(Save& save, const std::string& idempotencyKey = "");
  ApiResponse createOnce(Save& save, const std::string& idempotencyKey);
  void verifiedSave(const ApiRequest& req, const std::string& id, Reply done);
  /// A checked save kept in the database while it is checked (check_jobs.h).
  void sharedCheck(const ApiRequest& req, const std::shared_ptr<Save>& save, Reply done);
  /// Checks a held job and stores its record; `answer` hears how it ended.
  void runJob(std::shared_ptr<class CheckClaim> claim, std::function<void(const struct CheckJobEnd&)> answer);
  void sweep();
  /// Makes a claimed run ticket usable again; storage that fails leaves it spent.
  void giveBackTicket(const std::string& ticket);
  struct CheckJobEnd storeJob(const struct CheckJob& job);
  /// A log-in or sign-up as read and limited before any password is hashed.
  struct Credentials {
    std::string name, password;
    std::string key;  // the name as compared
  };
  ApiResponse prepareSignUp(const ApiRequest& req, Credentials& c);
  ApiResponse finishSignUp(const Credentials& c);
  ApiResponse prepareLogIn(const ApiRequest& req, Credentials& c);
  ApiResponse finishLogIn(const ApiRequest& req, const Credentials& c);
  /// Storage faults and other throws as the client hears them.
  ApiResponse guarded(const ApiRequest& req, const std::function<ApiResponse()>& work);
  void authAsync(const ApiRequest& req, Reply done);

  Storage& storage_;
  ApiLimits limits_;
  /// 429 when the client has no record saves left, else status 0.
  ApiResponse limitWrites(const ApiRequest& req, const std::string& recordId = "");
  /// 429 when the client or the record has no verified saves left, else status 0.
  ApiResponse limitVerifies(const ApiRequest& req, const std::string& recordId);

  LoginLimits logins_;
  RateLimiter writesByClient_, writesByRecord_, verifiesByClient_, verifiesByRecord_;
  ReplayVerifier* verifier_ = nullptr;
  HashPool* hashPool_ = nullptr;
  std::atomic<bool> sweeping_{false};
  std::thread sweeper_;
  std::unique_ptr<RunTickets> tickets_;
  std::atomic<int64_t> lastPrune_{0};
  BoardCache board_;
};

}  // namespace qserver
