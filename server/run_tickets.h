#pragma once
// Run tickets: before a run the game asks for one (POST /tickets); the run's
// random state derives from it, and a save must carry a ticket that is unused,
// unexpired, its owner's, and the one its replay's random state came from.
// A ticket is tied to the account of the session that asked (Bearer), else to
// the record named in the request, else to no one yet (a device's first run).
// Only its hash is stored; a save claims it once, and gives it back only when
// the save could not be checked at all (busy, storage down).
#include <atomic>
#include <cstdint>
#include <string>

#include "server/api_types.h"
#include "server/rate_limiter.h"
#include "server/storage.h"

namespace qserver {

class RunTickets {
 public:
  RunTickets(Storage& storage, const ApiLimits& limits);
  /// POST /tickets {objectId?} -> 201 {ticket, expiresIn}.
  ApiResponse issue(const ApiRequest& req);
  /// Claims `ticket` for a save of record `recordId` ("" creates one): a
  /// refusal, or status 0 with `issuedAt` set.
  ApiResponse claim(const std::string& ticket, const std::string& recordId, const ApiRequest& req,
                    int64_t& issuedAt);
  /// Gives a claimed ticket back (its save was never checked).
  void release(const std::string& ticket);

 private:
  std::string ownerOf(const ApiRequest& req, const std::string& objectId);

  Storage& storage_;
  int64_t lifetimeSeconds_;
  RateLimiter byClient_;
  std::atomic<int64_t> lastPrune_{0};
};

}  // namespace qserver
