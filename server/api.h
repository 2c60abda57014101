#pragma once
// The service's operations, free of any transport: a parsed request in, a
// status and JSON body out. The HTTP layer feeds it; tests may too.
//
//   GET  /health                      -> {"status":"ok"}
//   POST /users        {username, password}           sign up (does not log in)
//   POST /login        {username, password}           -> {username, sessionToken}
//   POST /logout       Authorization: Bearer TOKEN    revokes the session
//   GET  /users/me     Authorization: Bearer TOKEN    -> {username}
//   POST /classes/HiScore/query {where?, order?, limit?} -> {results:[...]}
//   POST /classes/HiScore       {name, score}          -> {objectId, writeKey}
//   PUT  /classes/HiScore/ID    {writeKey, name, score} -> {objectId}
//
// Errors answer {"code": "...", "error": "<a short Japanese sentence>"}.
#include <atomic>
#include <cstdint>
#include <string>

#include "server/rate_limiter.h"
#include "server/storage.h"

namespace qserver {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query string
  std::string authorization;
  std::string client;  // the peer address, for rate limits
  std::string body;
};

struct ApiResponse {
  int status = 200;
  std::string body;
  int retryAfter = 0;  // seconds, for 429
};

struct ApiLimits {
  int64_t sessionSeconds = 30 * 24 * 3600;
  double authPerMinutePerClient = 20, authBurstPerClient = 10;
  double authPerMinutePerName = 6, authBurstPerName = 5;
  /// Record saves (create and update) per client address, so one client cannot flood the board.
  double writesPerMinutePerClient = 30, writeBurstPerClient = 10;
  /// Updates of one record (one device's entry), whatever address they come from.
  double writesPerMinutePerRecord = 6, writeBurstPerRecord = 5;
};

/// A refusal with its code and message, as the client sees it.
ApiResponse apiError(int status, const std::string& code);

class Api {
 public:
  Api(Storage& storage, ApiLimits limits);
  /// Never throws: storage faults become 503, anything else 500.
  ApiResponse handle(const ApiRequest& req);

 private:
  ApiResponse route(const ApiRequest& req);
  ApiResponse signUp(const ApiRequest& req);
  ApiResponse logIn(const ApiRequest& req);
  ApiResponse logOut(const ApiRequest& req);
  ApiResponse currentUser(const ApiRequest& req);
  ApiResponse queryScores(const ApiRequest& req);
  ApiResponse createScore(const ApiRequest& req);
  ApiResponse updateScore(const ApiRequest& req, const std::string& id);
  /// 429 when the client or the name has no attempts left, else status 0.
  ApiResponse limitAuth(const ApiRequest& req, const std::string& nameKey);

  Storage& storage_;
  ApiLimits limits_;
  /// 429 when the client has no record saves left, else status 0.
  ApiResponse limitWrites(const ApiRequest& req, const std::string& recordId = "");

  RateLimiter byClient_, byName_, writesByClient_, writesByRecord_;
  std::atomic<int64_t> lastPrune_{0};
};

}  // namespace qserver
