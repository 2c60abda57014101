#pragma once
// Token buckets per key (a client address, a folded user name): each key may
// spend `burst` attempts at once and earns one back every 60 / perMinute s.
// Idle keys are forgotten so the table stays small under many clients.
// Shared (see share()), the buckets live in the database instead, so that
// every instance on it spends from the same ones.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/storage.h"

namespace qserver {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

  /// Spends one attempt; false when the key has none left.
  bool allow(const std::string& key, Clock::time_point now = Clock::now());
  /// Gives back one attempt spent by allow() (up to the burst).
  void refund(const std::string& key);
  /// The key starts afresh, with its whole burst.
  void forget(const std::string& key);
  /// Seconds until the key has an attempt again (for Retry-After).
  int retryAfter(const std::string& key, Clock::time_point now = Clock::now());
  /// From now on the buckets are `store`'s, named `prefix` + key.
  void share(SharedBuckets* store, std::string prefix) {
    shared_ = store;
    prefix_ = std::move(prefix);
  }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  void refill(Bucket& b, Clock::time_point now) const;
  void sweep(Clock::time_point now);

  double perSecond_;
  double burst_;
  SharedBuckets* shared_ = nullptr;
  std::string prefix_;
  std::mutex m_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace qserver
