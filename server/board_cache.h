#pragma once
// The board's answers kept as their text, so a read of an unchanged board is
// answered without the database or a worker. An answer is good while nothing
// was written since it was read: a write on this instance ends every answer at
// once; a write on another instance shows in the database's change count,
// looked at no more often than every `refresh`. No answer is kept longer than
// `maxAge`, so even a write whose count was lost (its instance died between
// commit and count) shows within that.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/storage.h"

namespace qserver {

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;
  struct Stamp {
    int64_t stored = 0;  // the database's change count
    uint64_t local = 0;  // writes made here
    bool operator==(const Stamp&) const = default;
  };

  BoardCache(Storage& storage, Clock::duration refresh, Clock::duration maxAge = std::chrono::seconds(1))
      : storage_(storage), refresh_(refresh), maxAge_(maxAge) {}

  /// The kept answer for `key` while it is good; never asks the database.
  std::optional<std::string> find(const std::string& key, Clock::time_point now = Clock::now()) const;
  /// What find() gives, with how long it stays that while epoch() does not move:
  /// a reader may keep its own copy and check only the epoch, with no lock.
  struct Kept {
    std::string body;
    Clock::time_point goodUntil;
    uint64_t epoch = 0;
  };
  std::optional<Kept> findKept(const std::string& key, Clock::time_point now = Clock::now()) const;
  /// Moves whenever anything find() looks at changes.
  uint64_t epoch() const { return epoch_.load(std::memory_order_acquire); }
  /// Taken before the rows are read: the stamp their answer is kept under.
  /// Asks the database for its change count when the last look is older than `refresh`.
  Stamp stamp(Clock::time_point now = Clock::now());
  void keep(const std::string& key, const Stamp& s, std::string body, Clock::time_point now = Clock::now());
  /// A write committed here: every kept answer is stale.
  void changed();

 private:
  struct Answer {
    Stamp stamp;
    Clock::time_point at;
    std::string body;
  };
  static constexpr size_t kMaxAnswers = 1024;

  Storage& storage_;
  const Clock::duration refresh_, maxAge_;
  mutable std::shared_mutex m_;
  std::unordered_map<std::string, Answer> answers_;
  Stamp now_;
  Clock::time_point lookedAt_{};
  std::atomic<uint64_t> epoch_{0};  // moved under the exclusive lock
};

}  // namespace qserver
