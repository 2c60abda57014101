/*
 * Limits how often a key may act by counting tokens that grow back with time. No timer runs:
 * allow() and retryAfter() first credit the time since the bucket was last touched. With a shared
 * store set, each public call goes there instead, and the local map and mutex stay unused.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace qserver {

void RateLimiter::refill(Bucket& b, Clock::time_point now) const {
  const double dt = std::chrono::duration<double>(now - b.at).count();
  b.tokens = std::min(burst_, b.tokens + std::max(0.0, dt) * perSecond_);
  b.at = now;
}

// Called with m_ held. A full bucket can be dropped because allow() would create the same one
// again.
void RateLimiter::sweep(Clock::time_point now) {
  if (now - lastSweep_ < std::chrono::seconds(30)) return;
  lastSweep_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    refill(it->second, now);
    it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
  if (shared_) return shared_->take(prefix_ + key, perSecond_, burst_);
  std::lock_guard lock(m_);
  sweep(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  refill(it->second, now);
  if (it->second.tokens < 1.0) return false;
  it->second.tokens -= 1.0;
  return true;
}

void RateLimiter::refund(const std::string& key) {
  if (shared_) return shared_->giveBack(prefix_ + key, burst_);
  std::lock_guard lock(m_);
  auto it = buckets_.find(key);
  // A key without a bucket already counts as full, so there is nothing to add.
  if (it == buckets_.end()) return;
  it->second.tokens = std::min(burst_, it->second.tokens + 1.0);
}

void RateLimiter::forget(const std::string& key) {
  if (shared_) return shared_->forget(prefix_ + key);
  std::lock_guard lock(m_);
  buckets_.erase(key);
}

int RateLimiter::retryAfter(const std::string& key, Clock::time_point now) {
  if (shared_) {
    if (perSecond_ <= 0) return 1;
    const double tokens = shared_->tokens(prefix_ + key, perSecond_, burst_);
    return std::max(1, static_cast<int>(std::ceil((1.0 - tokens) / perSecond_)));
  }
  std::lock_guard lock(m_);
  auto it = buckets_.find(key);
  if (it == buckets_.end() || perSecond_ <= 0) return 1;
  refill(it->second, now);
  // Rounded up so the wait is long enough: at 0.1 tokens a second, 0.25 tokens gives 7.5, so 8.
  return std::max(1, static_cast<int>(std::ceil((1.0 - it->second.tokens) / perSecond_)));
}

}  // namespace qserver
