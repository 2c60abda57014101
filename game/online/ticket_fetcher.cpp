#include "game/online/ticket_fetcher.h"

#include "engine/core/log.h"
#include "engine/store/device_storage.h"
#include "game/online/backend.h"
#include "game/online/ranking_info.h"
#include "game/replay/run_ticket.h"

namespace {
// A held ticket older than this is replaced: the server keeps one for two hours.
constexpr double kRefreshSeconds = 30 * 60;
}  // namespace

void TicketFetcher::start() {
  if (!enabled || replay::RunTicket::held(kRefreshSeconds)) return;
  // Tied to this device's record when it has one (only that record's saves may use it).
  const online::RankingInfo board;
  const std::string objectId = qv::DeviceStorage::saves().loadString(board.objectIdKey()).value_or("");
  online::Backend::instance().fetchTicket(
      objectId, [](const std::optional<std::string>& error, const std::string& ticket) {
        if (error) {
          qv::Log::write("no run ticket (the next run cannot be sent): " + *error);
          return;
        }
        replay::RunTicket::offer(ticket);
      });
}
