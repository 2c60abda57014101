#pragma once
// The service's operations, free of any transport: a parsed request in, a
// status and JSON body out. The HTTP layer feeds it; tests may too. This is
// the routing: each operation's work lives with its domain.
//
//   GET  /health                      -> {"status":"ok"}, 503 while the database is out of reach
//   POST /users        {username, password}           sign up (does not log in)      accounts.h
//   POST /login        {username, password}           -> {username, sessionToken}    accounts.h
//   POST /logout       Authorization: Bearer TOKEN    revokes the session            accounts.h
//   GET  /users/me     Authorization: Bearer TOKEN    -> {username}                  accounts.h
//   POST /tickets      {objectId?}                     -> {ticket, expiresIn}        run_tickets.h
//   POST /classes/HiScore/query {where?, order?, limit?} -> {results:[...]}          record_reads.h
//   GET  /classes/HiScore/ID/replay                    -> {objectId, replay}         record_reads.h
//   POST /classes/HiScore       {name, score}          -> {objectId, writeKey}       record_saves.h
//   PUT  /classes/HiScore/ID    {writeKey, name, score} -> {objectId}                record_saves.h
//
// Record saves also carry `replay`, the run that earned the score (base64 of a
// replay file). With a verifier the server checks its header and ticket, replays
// it and stores the score only when the run reaches it (checked_saves.h);
// without one (trusted scores) a replay is kept unchecked.
//
// Errors answer {"code": "...", "error": "<a short Japanese sentence>"} (api_errors.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api_types.h"
#include "server/storage.h"

namespace qserver {

class Accounts;
class BoardCache;
class CheckedSaves;
class HashPool;
class RecordReads;
class RecordSaves;
class ReplayVerifier;
class RunTickets;

class Api {
 public:
  Api(Storage& storage, ApiLimits limits);
  ~Api();
  /// Never throws: storage faults become 503, anything else 500.
  ApiResponse handle(const ApiRequest& req);
  using Reply = ApiReply;
  /// The same, answering through `done` exactly once: at once, from the hash
  /// pool for a log-in or sign-up, or from a verifier thread for a save whose
  /// replay is being checked.
  void handleAsync(const ApiRequest& req, Reply done);
  /// Checks every record save's replay from now on (null: trusted scores).
  /// The verifier must outlive the answers it gives.
  /// On PostgreSQL also starts the sweeper that finishes checked saves other
  /// instances left (check_jobs.h); null stops it, before the verifier goes.
  void setVerifier(ReplayVerifier* verifier);
  /// Hashes passwords (log-in, sign-up) on `pool` from now on, not on the
  /// caller's thread (null: on the caller's). The pool must outlive the answers.
  void setHashPool(HashPool* pool);
  bool verifying() const;
  /// The body of a 200 answer to a board read from the kept answers, on the
  /// caller's thread with no database; none when it needs the worker path.
  /// Valid until the next call on this thread.
  std::optional<std::string_view> keptAnswer(std::string_view method, std::string_view path,
                                             std::string_view body) const;

 private:
  struct Route {
    const char* method;
    std::string path;  // a ":id" segment stands for any one non-empty segment, a record's id
    /// The answer, on the caller's thread.
    std::function<ApiResponse(const ApiRequest&, const std::string& id)> run;
    /// Where set, the answer through a reply from the domain's own threads
    /// (password hashing, replay checks); false when the domain has none
    /// today and `run` answers instead.
    std::function<bool(const ApiRequest&, const std::string& id, const Reply&)> start = nullptr;
  };
  /// The route a request names, or the refusal (404, 405) when none takes it.
  struct Match {
    const Route* route = nullptr;
    std::string id;
    int status = 0;  // the refusal when no route takes it
    const char* code = "";
  };
  Match match(const ApiRequest& req) const;
  /// The route's answer on this thread, or the refusal when none took the request.
  ApiResponse answer(const ApiRequest& req, const Match& m);
  ApiResponse health();

  Storage& storage_;
  std::unique_ptr<BoardCache> board_;
  std::unique_ptr<RunTickets> tickets_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<RecordReads> reads_;
  std::unique_ptr<RecordSaves> saves_;
  std::unique_ptr<CheckedSaves> checks_;  // after the domains it uses: its sweeper stops before they go
  std::vector<Route> routes_;
  const Route* boardQuery_ = nullptr;
};

}  // namespace qserver
