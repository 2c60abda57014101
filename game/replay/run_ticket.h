#pragma once
// The run ticket held for the next run: fetched at the title (so starting a
// run never waits on the network) and taken by the run that starts on it. A
// run started without one still plays and is kept, but the board cannot send it.
#include <optional>
#include <string>

namespace replay {

class RunTicket {
 public:
  /// A fresh ticket from the server replaces any held one.
  static void offer(const std::string& ticket);
  /// True while a ticket is held that is younger than `maxAgeSeconds` (by the steady clock).
  static bool held(double maxAgeSeconds);
  /// The held ticket, which is then gone (one run each).
  static std::optional<std::string> take();
  static void reset();
};

}  // namespace replay
