/*
 * Keeps a balance of seconds per address and refills it lazily: account() adds what was earned
 * since the last visit, up to the burst, before balance() reads it or charge() takes from it. No
 * timer is needed.
 */
#include "server/check_ledger.h"

#include <algorithm>
#include <cmath>

namespace qserver {

CheckLedger::Account& CheckLedger::account(const std::string& address, Clock::time_point now) {
  sweep(now);
  auto [it, fresh] = accounts_.try_emplace(address, Account{burst_, now});
  Account& a = it->second;
  const double dt = std::chrono::duration<double>(now - a.at).count();
  // The clamp at 0 keeps a time point older than the last one from lowering the balance.
  a.balance = std::min(burst_, a.balance + std::max(0.0, dt) * perSecond_);
  a.at = now;
  return a;
}

void CheckLedger::sweep(Clock::time_point now) {
  // Addresses back at a full balance are the same as unknown ones: forget them.
  if (now - lastSweep_ < std::chrono::seconds(30)) return;
  lastSweep_ = now;
  for (auto it = accounts_.begin(); it != accounts_.end();) {
    const double dt = std::chrono::duration<double>(now - it->second.at).count();
    it = it->second.balance + dt * perSecond_ >= burst_ ? accounts_.erase(it) : std::next(it);
  }
}

double CheckLedger::balance(const std::string& address, Clock::time_point now) {
  return account(address, now).balance;
}

void CheckLedger::charge(const std::string& address, double seconds, Clock::time_point now) {
  if (seconds > 0) account(address, now).balance -= seconds;
}

int CheckLedger::retryAfter(const std::string& address, Clock::time_point now) {
  const double b = balance(address, now);
  if (b > 0 || perSecond_ <= 0) return 1;
  // A debt of 1.5 s earning 0.5 s per second takes 3 s to reach zero; the small addend rounds that
  // up to 4, when the balance is above zero.
  return std::max(1, static_cast<int>(std::ceil(-b / perSecond_ + 1e-9)));
}

}  // namespace qserver
