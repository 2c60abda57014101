#pragma once
// What each client address has spent on replay checks, in CPU seconds: every
// address may spend `burst` seconds at once and earns `perMinute` back each
// minute. A check is charged what it really used, while it runs, so one long
// check can leave its address in debt; the address starts no other check until
// the debt is earned back. Not locked: the check queue holds its own lock.
#include <chrono>
#include <string>
#include <unordered_map>

namespace qserver {

class CheckLedger {
 public:
  using Clock = std::chrono::steady_clock;
  CheckLedger(double burstSeconds, double perMinute) : burst_(burstSeconds), perSecond_(perMinute / 60.0) {}

  /// Seconds the address may still spend (negative: in debt).
  double balance(const std::string& address, Clock::time_point now = Clock::now());
  /// Seconds it spent of late (0 for one that has spent nothing): the queue
  /// serves the address that spent least first.
  double spent(const std::string& address, Clock::time_point now = Clock::now()) {
    return burst_ - balance(address, now);
  }
  void charge(const std::string& address, double seconds, Clock::time_point now = Clock::now());
  /// Whole seconds until the address may start a check again (at least 1).
  int retryAfter(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Account {
    double balance;
    Clock::time_point at;
  };
  Account& account(const std::string& address, Clock::time_point now);
  void sweep(Clock::time_point now);

  double burst_;
  double perSecond_;
  std::unordered_map<std::string, Account> accounts_;
  Clock::time_point lastSweep_{};
};

}  // namespace qserver
