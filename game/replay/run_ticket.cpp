/*
 * Keeps at most one ticket in a function-local static, stamped with its arrival time; a new offer
 * overwrites it, and taking or resetting empties it.
 */
#include "game/replay/run_ticket.h"

#include <chrono>

namespace replay {
namespace {

struct Held {
  std::optional<std::string> ticket;
  std::chrono::steady_clock::time_point at;
};

Held& slot() {
  static Held h;
  return h;
}

}  // namespace

void RunTicket::offer(const std::string& ticket) { slot() = {ticket, std::chrono::steady_clock::now()}; }

bool RunTicket::held(double maxAgeSeconds) {
  const Held& h = slot();
  return h.ticket &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - h.at).count() < maxAgeSeconds;
}

std::optional<std::string> RunTicket::take() {
  std::optional<std::string> t = std::move(slot().ticket);
  // A moved-from optional still counts as holding a value, so this reset is what makes held()
  // false.
  slot().ticket.reset();
  return t;
}

void RunTicket::reset() { slot().ticket.reset(); }

}  // namespace replay
