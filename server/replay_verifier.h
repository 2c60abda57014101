#pragma once
// Checks a sent score by replaying the run that earned it. Each replay plays
// in a child process (this server started in its replay mode, contained as
// check_process.h says), so a run that hangs or crashes costs one child, never
// the server, and several check at once on several cores. At most `workers`
// children run; at most `queue` more wait, and a send beyond that is turned
// away as busy instead of piling up.
//
// The queue is shared fairly between client addresses: each may hold only its
// share of it, spends from its own budget of check seconds, and the address
// that has spent least is served first. A long check gives its worker up
// after a short slice whenever such an address waits (the child is stopped and
// goes on later), so a costly replay delays a cheap one from elsewhere by at
// most a slice.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/check_ledger.h"
#include "server/check_process.h"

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
  int queue = 16;      // checks waiting (not yet started, or set aside) at most
  int perAddress = 2;  // checks of one client address in the queue, running or waiting, at most
  std::chrono::milliseconds budget{20000};  // CPU time one replay may take
  /// A check that has run this long gives its worker up to a waiting check of
  /// an address that has spent less, and goes on later where it stopped.
  std::chrono::milliseconds slice{300};
  /// Check seconds an address may spend at once, and earns back per minute.
  double addressSeconds = 60, addressSecondsPerMinute = 6;
  size_t memoryBytes = kChildMemoryCap;  // address space of one child (0: no cap)
};

struct VerifyOutcome {
  enum class Kind { Verified, Refused, TooSlow, Failed, Busy };
  Kind kind = Kind::Failed;
  double score = 0;       // Verified: the score the replayed run reached
  double cpuSeconds = 0;  // what the check cost
  std::string code;       // Refused: "bad_replay" or "other_build"
  std::string error;      // one line for the log
};

class ReplayVerifier {
 public:
  using Done = std::function<void(const VerifyOutcome&)>;
  explicit ReplayVerifier(VerifyConfig config);
  ~ReplayVerifier();  // ends the running checks; answers every check not done as failed
  ReplayVerifier(const ReplayVerifier&) = delete;
  ReplayVerifier& operator=(const ReplayVerifier&) = delete;

  enum class Admit { Queued, Busy, OverBudget };
  struct Admission {
    Admit result = Admit::Queued;
    int retryAfter = 0;  // seconds, when not queued
  };
  /// Queues a replay sent from `client`; `done` runs once when it was queued
  /// (never otherwise), on a verifier thread, or on the thread of a later
  /// submit that took its place. Busy when the queue, or the
  /// address's share of it, is full; OverBudget when the address has spent its
  /// check seconds. A check waiting may later be answered Busy to make room
  /// for an address that holds less of the queue.
  Admission submit(const std::string& client, std::string replay, Done done);
  /// Checks waiting plus running.
  int load() const;

 private:
  struct Job;
  struct Address {
    int held = 0;     // checks queued or running
    int running = 0;  // checks on a worker now
  };
  void work();
  std::shared_ptr<Job> pickLocked();
  bool shouldYieldLocked(const Job& job);
  /// Runs `job` until it ends (true, outcome set) or yields its worker (false).
  bool runSlice(const std::shared_ptr<Job>& job, VerifyOutcome& outcome);
  void chargeLocked(Job& job, double cpuNow);
  void releaseLocked(const Job& job);

  VerifyConfig config_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Job>> waiting_;
  std::unordered_map<std::string, Address> addresses_;
  CheckLedger ledger_;
  uint64_t nextSeq_ = 0;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

/// The child's side: contains itself by `limits` (see check_process.h),
/// reads a replay from stdin, plays it with the game's simulation and prints
/// one JSON line ({"score": N} or {"code", "error"}). A child whose limits
/// cannot be set answers code "unconfined" and plays nothing. Returns the
/// process's exit status. Linked into the server binary only.
int verifyReplayMain(const CheckLimits& limits);

}  // namespace qserver
