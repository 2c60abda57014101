#pragma once
// Open connections, counted in all and per client address, so that one
// address (a flood of half-open sockets, say) cannot take every slot.
#include <mutex>
#include <string>
#include <unordered_map>

namespace qserver {

class ConnectionSlots {
 public:
  ConnectionSlots(int total, int perAddress) : total_(total), perAddress_(perAddress) {}
  /// Takes a slot for `address`; false when the server or that address is at its cap.
  /// A trusted proxy carries many clients, so only the total caps it (`perAddressCap` false).
  bool take(const std::string& address, bool perAddressCap = true);
  /// Gives back a slot that take() gave.
  void give(const std::string& address);

 private:
  int total_, perAddress_;
  std::mutex m_;
  int open_ = 0;
  std::unordered_map<std::string, int> byAddress_;
};

}  // namespace qserver
