/*
 * Keeps board answers as text, each under the stamp in force before its rows were read. A reader
 * tries find(), and on a miss calls stamp(), reads the rows, then hands the text to keep();
 * changed() follows a committed write.
 */
#include "server/board_cache.h"

#include <algorithm>
#include <mutex>

namespace qserver {

std::optional<std::string> BoardCache::find(const std::string& key, Clock::time_point now) const {
  auto kept = findKept(key, now);
  if (!kept) return std::nullopt;
  return std::move(kept->body);
}

std::optional<BoardCache::Kept> BoardCache::findKept(const std::string& key, Clock::time_point now) const {
  std::shared_lock lock(m_);
  if (now - lookedAt_ >= refresh_) return std::nullopt;
  auto it = answers_.find(key);
  if (it == answers_.end() || !(it->second.stamp == now_) || now - it->second.at >= maxAge_)
    return std::nullopt;
  // The earlier limit wins: with refresh 50 ms and maxAge 1 s, a look at 1000 ms and an answer
  // kept at 20 ms give 1020 ms, not 1050.
  return Kept{it->second.body, std::min(lookedAt_ + refresh_, it->second.at + maxAge_),
              epoch_.load(std::memory_order_relaxed)};
}

BoardCache::Stamp BoardCache::stamp(Clock::time_point now) {
  {
    std::shared_lock lock(m_);
    if (now - lookedAt_ < refresh_) return now_;
  }
  // Asked with no lock held, so a slow database does not block readers of kept answers.
  const int64_t stored = storage_.boardVersion();
  std::unique_lock lock(m_);
  // Two readers may look at once; the count only grows, so the higher one is current.
  now_.stored = std::max(now_.stored, stored);
  lookedAt_ = std::max(lookedAt_, now);
  epoch_.fetch_add(1, std::memory_order_release);
  return now_;
}

void BoardCache::keep(const std::string& key, const Stamp& s, std::string body, Clock::time_point now) {
  std::unique_lock lock(m_);
  if (!(s == now_)) return;  // written meanwhile: this answer is already old
  if (answers_.size() >= kMaxAnswers) answers_.clear();
  answers_[key] = Answer{s, now, std::move(body)};
  epoch_.fetch_add(1, std::memory_order_release);
}

void BoardCache::changed() {
  std::unique_lock lock(m_);
  ++now_.local;
  epoch_.fetch_add(1, std::memory_order_release);
}

}  // namespace qserver
