/*
 * Workers claim slots in list order through next_, decode without the lock, then post the result
 * under mutex_ and wake whoever waits on decoded_. The slot list is complete before the first
 * worker starts and never grows afterwards, so indices stay valid while the lock is dropped.
 */
#include "engine/sdl/picture_prefetch.h"

#include <algorithm>

namespace qv::sdl {

PicturePrefetch::PicturePrefetch(const std::string& artDir, std::vector<std::string> names, PictureFit fit)
    : dir_(artDir), fit_(std::move(fit)) {
  for (auto& n : names) {
    const bool seen = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.name == n; });
    if (!seen) slots_.emplace_back().name = n;
  }
  // A few cores: the main thread is busy opening the window meanwhile.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With ten pictures, 8 cores give 4 workers; a single core still gives 1.
  const size_t count = std::min<size_t>(slots_.size(), std::clamp(cores - 1, 1u, 4u));
  for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

PicturePrefetch::~PicturePrefetch() { release(); }

void PicturePrefetch::work() {
  for (;;) {
    std::string name;
    size_t i;
    {
      std::lock_guard lock(mutex_);
      while (next_ < slots_.size() && slots_[next_].taken) ++next_;  // taken before a worker reached it
      if (stop_ || next_ == slots_.size()) return;
      i = next_++;
      name = slots_[i].name;
    }
    const DecodedPicture d = fit_.load(dir_, name);
    std::lock_guard lock(mutex_);
    slots_[i].picture = d;
    slots_[i].done = true;
    decoded_.notify_all();
  }
}

bool PicturePrefetch::take(const std::string& name, DecodedPicture& picture) {
  std::unique_lock lock(mutex_);
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.name == name; });
  if (it == slots_.end() || it->taken) return false;
  const size_t i = static_cast<size_t>(it - slots_.begin());
  // Set before the early return, so a worker skips this slot instead of decoding it again.
  it->taken = true;
  if (i >= next_) return false;  // no worker has started it: the caller decodes it now
  decoded_.wait(lock, [&] { return slots_[i].done; });
  picture = slots_[i].picture;
  // The caller owns the surface now; release() must not free it too.
  slots_[i].picture.surface = nullptr;
  return picture.surface != nullptr;
}

void PicturePrefetch::waitAll() {
  std::unique_lock lock(mutex_);
  decoded_.wait(lock, [&] {
    // A slot taken before a worker reached it never becomes done.
    return std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.done || s.taken; });
  });
}

void PicturePrefetch::release() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The lock is dropped by now: a worker still decoding needs it to post its result.
  for (auto& w : workers_) w.join();
  workers_.clear();
  for (auto& s : slots_) {
    if (s.picture.surface) SDL_FreeSurface(s.picture.surface);
    s.picture.surface = nullptr;
    s.taken = true;
  }
}

}  // namespace qv::sdl
