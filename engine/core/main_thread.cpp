#include "engine/core/main_thread.h"

#include <mutex>
#include <vector>

namespace qv {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_pending;
}  // namespace

void MainThread::post(std::function<void()> fn) {
  std::lock_guard lock(g_mutex);
  g_pending.push_back(std::move(fn));
}

int MainThread::runPending() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(g_mutex);
    now.swap(g_pending);
  }
  // Work posted by these callbacks waits for the next frame.
  for (auto& fn : now) fn();
  return static_cast<int>(now.size());
}

void MainThread::clear() {
  std::lock_guard lock(g_mutex);
  g_pending.clear();
}

}  // namespace qv
