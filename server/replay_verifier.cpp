#include "server/replay_verifier.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <tuple>

namespace qserver {
namespace {

using Clock = std::chrono::steady_clock;

VerifyOutcome failed(const std::string& why) {
  VerifyOutcome o;
  o.kind = VerifyOutcome::Kind::Failed;
  o.error = why;
  return o;
}

// Writes all of `data` to `fd`; false when the child stopped reading.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

/// Signals a check child and anything it started: it leads its own process group.
void signalGroup(pid_t child, int sig) { ::kill(-child, sig); }

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

/// Waits for a child that has ended or been killed; its status and CPU seconds.
std::pair<int, double> reap(pid_t pid) {
  int status = 0;
  rusage use{};
  while (::wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
  }
  return {status, seconds(use.ru_utime) + seconds(use.ru_stime)};
}

void closeChild(CheckChild& c) {
  if (c.input >= 0) ::close(c.input);
  if (c.output >= 0) ::close(c.output);
  c.input = c.output = -1;
}

/// The outcome a child's answer (or its silence) means.
VerifyOutcome readAnswer(const std::string& reply, int status) {
  const auto j = nlohmann::json::parse(reply, nullptr, false);
  if (!j.is_object()) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
      VerifyOutcome o;
      o.kind = VerifyOutcome::Kind::TooSlow;
      o.error = "the replay used up its CPU limit";
      return o;
    }
    return failed(WIFSIGNALED(status) ? "the replay child died of signal " + std::to_string(WTERMSIG(status))
                                      : "the replay child gave no answer");
  }
  VerifyOutcome o;
  if (j.contains("score") && j["score"].is_number()) {
    o.kind = VerifyOutcome::Kind::Verified;
    o.score = j["score"].get<double>();
    return o;
  }
  auto text = [&j](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // A child that could not set its limits played nothing: the check failed,
  // not the replay.
  if (text("code") == "unconfined") return failed("the replay child could not be confined: " + text("error"));
  o.kind = VerifyOutcome::Kind::Refused;
  o.code = text("code");
  o.error = text("error");
  if (o.code != "bad_replay" && o.code != "other_build") o.code = "bad_replay";
  return o;
}

}  // namespace

struct ReplayVerifier::Job {
  std::string client;
  std::string replay;
  Done done;
  uint64_t seq = 0;
  CheckChild child;          // pid -1 until it first runs
  double cpuCharged = 0;     // CPU seconds charged to the client's ledger so far
  Clock::duration ranFor{};  // wall time on a worker, over every slice
  std::string reply;
};

ReplayVerifier::ReplayVerifier(VerifyConfig config)
    : config_(std::move(config)), ledger_(config_.addressSeconds, config_.addressSecondsPerMinute) {
  if (config_.program.empty()) config_.program = "/proc/self/exe";
  // A child that exits early must not kill the server through a broken pipe.
  ::signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < config_.workers; ++i) threads_.emplace_back([this] { work(); });
}

ReplayVerifier::~ReplayVerifier() {
  std::deque<std::shared_ptr<Job>> dropped;
  {
    std::lock_guard lock(m_);
    stopping_ = true;
    dropped.swap(waiting_);
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
  for (auto& j : dropped) {
    if (j->child.pid > 0) {
      signalGroup(j->child.pid, SIGKILL);
      reap(j->child.pid);
    }
    closeChild(j->child);
    j->done(failed("the server is stopping"));
  }
}

ReplayVerifier::Admission ReplayVerifier::submit(const std::string& client, std::string replay, Done done) {
  std::shared_ptr<Job> evicted;
  {
    std::lock_guard lock(m_);
    if (stopping_) return {Admit::Busy, 5};
    if (ledger_.balance(client) <= 0) return {Admit::OverBudget, ledger_.retryAfter(client)};
    const auto known = addresses_.find(client);
    const int held = known == addresses_.end() ? 0 : known->second.held;
    if (held >= config_.perAddress) return {Admit::Busy, 5};
    if (static_cast<int>(waiting_.size()) >= config_.queue) {
      // Full: the newcomer takes the place of the newest waiting check of the
      // address that holds most of the queue (then has spent most), as long
      // as that address would still hold more than the newcomer's.
      auto standing = [this](const std::string& a) {
        return std::make_pair(addresses_[a].held, ledger_.spent(a));
      };
      auto victim = waiting_.end();
      for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (victim == waiting_.end() || std::make_tuple(standing((*it)->client), (*it)->seq) >
                                            std::make_tuple(standing((*victim)->client), (*victim)->seq))
          victim = it;
      const auto newcomer = std::make_pair(held + 1, ledger_.spent(client));
      if (victim == waiting_.end() || !(standing((*victim)->client) > newcomer)) return {Admit::Busy, 5};
      evicted = *victim;
      waiting_.erase(victim);
      releaseLocked(*evicted);
    }
    auto job = std::make_shared<Job>();
    job->client = client;
    job->replay = std::move(replay);
    job->done = std::move(done);
    job->seq = nextSeq_++;
    ++addresses_[client].held;
    waiting_.push_back(std::move(job));
  }
  cv_.notify_one();
  if (evicted) {
    if (evicted->child.pid > 0) {
      signalGroup(evicted->child.pid, SIGKILL);
      reap(evicted->child.pid);
    }
    closeChild(evicted->child);
    VerifyOutcome busy;
    busy.kind = VerifyOutcome::Kind::Busy;
    busy.error = "set aside for a check from an address that held less of the queue";
    evicted->done(busy);
  }
  return {Admit::Queued, 0};
}

int ReplayVerifier::load() const {
  std::lock_guard lock(m_);
  return static_cast<int>(waiting_.size()) + running_;
}

void ReplayVerifier::releaseLocked(const Job& job) {
  auto it = addresses_.find(job.client);
  if (it == addresses_.end()) return;
  if (--it->second.held <= 0 && it->second.running <= 0) addresses_.erase(it);
}

void ReplayVerifier::chargeLocked(Job& job, double cpuNow) {
  if (cpuNow <= job.cpuCharged) return;
  ledger_.charge(job.client, cpuNow - job.cpuCharged);
  job.cpuCharged = cpuNow;
}

std::shared_ptr<ReplayVerifier::Job> ReplayVerifier::pickLocked() {
  // Fewest checks running first, then least spent, then oldest: a newcomer
  // goes before an address that keeps the workers busy.
  auto key = [this](const Job& j) {
    return std::make_tuple(addresses_[j.client].running, ledger_.spent(j.client), j.seq);
  };
  auto best = std::min_element(waiting_.begin(), waiting_.end(),
                               [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
  std::shared_ptr<Job> job = *best;
  waiting_.erase(best);
  ++addresses_[job->client].running;
  ++running_;
  return job;
}

bool ReplayVerifier::shouldYieldLocked(const Job& job) {
  const auto mine = std::make_pair(addresses_[job.client].running - 1, ledger_.spent(job.client));
  for (const auto& w : waiting_)
    if (w->client != job.client &&
        std::make_pair(addresses_[w->client].running, ledger_.spent(w->client)) < mine)
      return true;
  return false;
}

void ReplayVerifier::work() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = pickLocked();
    }
    VerifyOutcome o;
    if (!runSlice(job, o)) continue;  // set aside: back in the queue
    {
      std::lock_guard lock(m_);
      --running_;
      --addresses_[job->client].running;
      releaseLocked(*job);
    }
    o.cpuSeconds = job->cpuCharged;
    job->done(o);
  }
}

bool ReplayVerifier::runSlice(const std::shared_ptr<Job>& shared, VerifyOutcome& outcome) {
  Job& job = *shared;
  CheckChild& c = job.child;
  if (c.pid < 0) {
    CheckLimits limits;
    limits.memoryBytes = config_.memoryBytes;
    limits.cpuSeconds = static_cast<int>(std::ceil(config_.budget.count() / 1000.0));
    limits.parent = ::getpid();
    std::string error;
    if (!spawnCheck(config_.program, limits, c, error)) {
      outcome = failed(error);
      return true;
    }
    // The child reads its whole input before it starts, so this write cannot
    // wait on the child's output.
    writeAll(c.input, job.replay);
    ::close(c.input);
    c.input = -1;
    job.replay.clear();
  } else {
    signalGroup(c.pid, SIGCONT);
  }
  const Clock::time_point sliceStart = Clock::now();
  const double budget = config_.budget.count() / 1000.0;
  // Wall time on a worker: a child that stops using CPU without ending
  // (blocked, say) is not let run for ever.
  const Clock::duration wallCap = config_.budget * 2 + std::chrono::seconds(1);
  enum class End { Answered, Stopping, OverBudget, Broken };
  End end = End::Answered;
  for (;;) {
    pollfd p{c.output, POLLIN, 0};
    const int r = ::poll(&p, 1, 100);
    if (r < 0 && errno != EINTR) {
      end = End::Broken;
      break;
    }
    if (r > 0) {
      char buf[4096];
      const ssize_t n = ::read(c.output, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (job.reply.size() < 64 * 1024) job.reply.append(buf, static_cast<size_t>(n));
    }
    const Clock::time_point now = Clock::now();
    const double cpu = childCpuSeconds(c.pid);
    std::lock_guard lock(m_);
    chargeLocked(job, cpu);
    if (stopping_) {
      end = End::Stopping;
      break;
    }
    if (job.cpuCharged >= budget || job.ranFor + (now - sliceStart) >= wallCap) {
      end = End::OverBudget;
      break;
    }
    if (now - sliceStart >= config_.slice && shouldYieldLocked(job)) {
      signalGroup(c.pid, SIGSTOP);
      job.ranFor += now - sliceStart;
      --running_;
      --addresses_[job.client].running;
      waiting_.push_back(shared);
      cv_.notify_one();
      return false;
    }
  }
  if (end != End::Answered) signalGroup(c.pid, SIGKILL);
  const auto [status, cpu] = reap(c.pid);
  closeChild(c);
  {
    std::lock_guard lock(m_);
    chargeLocked(job, cpu);
  }
  switch (end) {
    case End::Stopping:
      outcome = failed("the server is stopping");
      break;
    case End::Broken:
      outcome = failed("the replay child's output could not be read");
      break;
    case End::OverBudget:
      outcome.kind = VerifyOutcome::Kind::TooSlow;
      outcome.error = "the replay took longer than " + std::to_string(config_.budget.count()) + " ms";
      break;
    case End::Answered:
      outcome = readAnswer(job.reply, status);
      break;
  }
  return true;
}

}  // namespace qserver
