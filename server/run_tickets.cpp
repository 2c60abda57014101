/*
 * Issues random tickets and lets a save claim each one, storing a ticket's hash with its owner and
 * issue time. Issuing checks the request, then the client's rate, then stores the row; claiming
 * marks the row used first and judges age and owner afterwards. A caller that could not check its
 * save must release the ticket itself, since a refused claim leaves it used.
 */
#include "server/run_tickets.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "common/hiscore_schema.h"
#include "server/api_replies.h"
#include "server/credentials.h"

namespace qserver {
namespace {

using nlohmann::json;

// The prefixes keep record "7" and user 7 from passing for the same owner.
constexpr const char* kRecordOwner = "record:";
constexpr const char* kUserOwner = "user:";
constexpr size_t kMaxObjectIdChars = 64;

}  // namespace

RunTickets::RunTickets(Storage& storage, const ApiLimits& limits)
    : storage_(storage),
      lifetimeSeconds_(limits.ticketSeconds),
      byClient_(limits.ticketsPerMinutePerClient, limits.ticketBurstPerClient) {
  // Asking another instance must not give a client more random streams to pick from.
  if (SharedBuckets* shared = storage.sharedBuckets()) byClient_.share(shared, "tickets-address:");
}

// A live session wins over the record; a token without one falls back to the record as if none was
// sent.
std::string RunTickets::ownerOf(const ApiRequest& req, const std::string& objectId) {
  const std::string token = bearerToken(req.authorization);
  if (!token.empty()) {
    if (auto user = storage_.sessionUser(secretHash(token), unixNow()))
      return kUserOwner + std::to_string(user->id);
  }
  return objectId.empty() ? "" : kRecordOwner + objectId;
}

ApiResponse RunTickets::issue(const ApiRequest& req) {
  const json j = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return apiError(400, "bad_json");
  std::string objectId;
  for (const auto& [key, value] : j.items()) {
    if (key != records::kObjectId) return apiError(400, "unknown_field");
    if (!value.is_string() || value.get<std::string>().size() > kMaxObjectIdChars)
      return apiError(400, "bad_value");
    objectId = value.get<std::string>();
  }
  // A ticket is a run's random stream: a client that asks for many could pick the easiest.
  if (!byClient_.allow(req.client)) return rateLimited(byClient_.retryAfter(req.client));
  const int64_t now = unixNow();
  int64_t last = lastPrune_.load();
  // Prunes at most hourly: of several threads that see the same old time, only the one whose
  // exchange succeeds deletes.
  if (now - last >= 3600 && lastPrune_.compare_exchange_strong(last, now))
    storage_.deleteTicketsBefore(now - lifetimeSeconds_);
  const std::string ticket = randomSecret().substr(0, 32);  // 128 bits, lower-case hex
  storage_.createTicket(secretHash(ticket), ownerOf(req, objectId), now);
  return replyJson(201, {{"ticket", ticket}, {"expiresIn", lifetimeSeconds_}});
}

ApiResponse RunTickets::claim(const std::string& ticket, const std::string& recordId, const ApiRequest& req,
                              int64_t& issuedAt) {
  const std::string hash = secretHash(ticket);
  // Marks and reads the row in one statement, so two saves sent together cannot both get it.
  const auto row = storage_.claimTicket(hash);
  if (!row) return apiError(409, "ticket_used");
  issuedAt = row->issuedAt;
  // A ticket as old as the lifetime still passes: issued at 1000 with 3600 seconds, it is good
  // through 4600.
  if (unixNow() - row->issuedAt > lifetimeSeconds_) return apiError(422, "ticket_expired");
  // An ownerless ticket skips both owner checks.
  if (row->owner.rfind(kRecordOwner, 0) == 0 && row->owner != kRecordOwner + recordId)
    return apiError(403, "ticket_owner");
  // The empty record id leaves only the session to compare, so a signed-out request cannot use a
  // user's ticket.
  if (row->owner.rfind(kUserOwner, 0) == 0 && ownerOf(req, "") != row->owner)
    return apiError(403, "ticket_owner");
  return ApiResponse{0, ""};
}

void RunTickets::release(const std::string& ticket) { storage_.releaseTicket(secretHash(ticket)); }

}  // namespace qserver
