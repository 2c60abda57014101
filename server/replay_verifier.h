#pragma once
// Checks a sent score by replaying the run that earned it. Each replay plays
// in a child process (this server started in its replay mode), so a run that
// hangs or crashes costs one child, never the server, and several check at
// once on several cores. At most `workers` children run; at most `queue` more
// wait, and a send beyond that is turned away as busy instead of piling up.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qserver {

// An address-space cap for a replay child. AddressSanitizer reserves terabytes
// of shadow address space up front, so a sanitized build cannot run under one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kChildMemoryCap = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr size_t kChildMemoryCap = 0;
#else
inline constexpr size_t kChildMemoryCap = size_t(1) << 30;
#endif
#else
inline constexpr size_t kChildMemoryCap = size_t(1) << 30;
#endif

struct VerifyConfig {
  std::string program;  // the server binary; empty = this process's own (/proc/self/exe)
  int workers = 2;
  int queue = 16;
  std::chrono::milliseconds budget{20000};  // wall time one replay may take
  size_t memoryBytes = kChildMemoryCap;     // address space of one child (0: no cap)
};

struct VerifyOutcome {
  enum class Kind { Verified, Refused, TooSlow, Failed };
  Kind kind = Kind::Failed;
  double score = 0;   // Verified: the score the replayed run reached
  std::string code;   // Refused: "bad_replay" or "other_build"
  std::string error;  // one line for the log
};

class ReplayVerifier {
 public:
  using Done = std::function<void(const VerifyOutcome&)>;
  explicit ReplayVerifier(VerifyConfig config);
  ~ReplayVerifier();  // waits for the running checks; drops the queued ones as failed
  ReplayVerifier(const ReplayVerifier&) = delete;
  ReplayVerifier& operator=(const ReplayVerifier&) = delete;

  /// Queues a replay; `done` runs once, on a verifier thread. False (and
  /// `done` never runs) when the queue is full.
  bool submit(std::string replay, Done done);
  /// Checks waiting plus running.
  int load() const;

 private:
  struct Job {
    std::string replay;
    Done done;
  };
  void work();
  VerifyOutcome run(const std::string& replay) const;

  VerifyConfig config_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

/// The child's side: caps its own address space at `memoryBytes` (0: none),
/// reads a replay from stdin, plays it with the game's simulation and prints
/// one JSON line ({"score": N} or {"code", "error"}). Returns the process's
/// exit status. Linked into the server binary only.
int verifyReplayMain(size_t memoryBytes);

}  // namespace qserver
