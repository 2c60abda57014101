#pragma once
// What every domain of the service reads and answers: a parsed request, a
// status with its JSON body, the limits the operator set, and the refusal
// with its sentence (api_errors.cpp). Free of any transport and any domain.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/run_bounds.h"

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

/// Answers a request exactly once, on whichever thread finished it.
using ApiReply = std::function<void(ApiResponse)>;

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

/// A refusal with its code and message, as the client sees it.
ApiResponse apiError(int status, const std::string& code);

}  // namespace qserver
