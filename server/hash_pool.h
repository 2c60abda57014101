#pragma once
// Threads of their own for the work that hashes a password (argon2id takes
// tens of milliseconds and 19 MiB a time), with a bounded queue: a flood of
// log-ins waits here, or is turned away, and never holds the threads that
// serve board reads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qserver {

class HashPool {
 public:
  HashPool(int threads, int queue);
  ~HashPool();  // runs what is queued, then stops
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  /// Runs `task` on a pool thread; false (and it never runs) when `queue` tasks already wait.
  bool post(std::function<void()> task);

 private:
  void work();

  int queue_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qserver
