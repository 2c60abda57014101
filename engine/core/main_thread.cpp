#include "engine/core/main_thread.h"

#include <mutex>
#include <vector>

namespace qv {
namespace {
struct Mailbox {
  std::mutex lock;
  std::vector<std::function<void()>> work;
};
Mailbox& mailbox() {
  static Mailbox m;
  return m;
}
}  // namespace

void MainThread::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> g(mailbox().lock);
  mailbox().work.push_back(std::move(fn));
}

void MainThread::drain() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> g(mailbox().lock);
    now.swap(mailbox().work);
  }
  for (auto& fn : now) fn();
}

void MainThread::clear() {
  std::lock_guard<std::mutex> g(mailbox().lock);
  mailbox().work.clear();
}

}  // namespace qv
