#include "server/replay_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

extern char** environ;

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

}  // namespace

ReplayVerifier::ReplayVerifier(VerifyConfig config) : config_(std::move(config)) {
  if (config_.program.empty()) config_.program = "/proc/self/exe";
  // A child that exits early must not kill the server through a broken pipe.
  ::signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < config_.workers; ++i) threads_.emplace_back([this] { work(); });
}

ReplayVerifier::~ReplayVerifier() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(m_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
  for (auto& j : dropped) j.done(failed("the server is stopping"));
}

bool ReplayVerifier::submit(std::string replay, Done done) {
  {
    std::lock_guard lock(m_);
    if (stopping_ || static_cast<int>(jobs_.size()) >= config_.queue) return false;
    jobs_.push_back({std::move(replay), std::move(done)});
  }
  cv_.notify_one();
  return true;
}

int ReplayVerifier::load() const {
  std::lock_guard lock(m_);
  return static_cast<int>(jobs_.size()) + running_;
}

void ReplayVerifier::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    const VerifyOutcome o = run(job.replay);
    {
      std::lock_guard lock(m_);
      --running_;
    }
    job.done(o);
  }
}

VerifyOutcome ReplayVerifier::run(const std::string& replay) const {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return failed(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return failed(std::string("pipe: ") + std::strerror(errno));
  }
  // posix_spawn, not fork: the server has other threads, and a forked copy of
  // a threaded (or sanitized) process may not run safely until it execs.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, in[0], 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const std::string memory = std::to_string(config_.memoryBytes);
  char* const argv[] = {const_cast<char*>("quiver-server"), const_cast<char*>("--verify-replay"),
                        const_cast<char*>(memory.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, config_.program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return failed(std::string("spawn: ") + std::strerror(spawned));
  }
  const Clock::time_point deadline = Clock::now() + config_.budget;
  // The child reads its whole input before it starts, so this write cannot
  // wait on the child's output.
  writeAll(in[1], replay);
  ::close(in[1]);

  std::string reply;
  bool late = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) continue;
    char buf[4096];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (reply.size() < 64 * 1024) reply.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    VerifyOutcome o;
    o.kind = VerifyOutcome::Kind::TooSlow;
    o.error = "the replay took longer than " + std::to_string(config_.budget.count()) + " ms";
    return o;
  }
  const auto j = nlohmann::json::parse(reply, nullptr, false);
  if (!j.is_object()) {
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
  o.kind = VerifyOutcome::Kind::Refused;
  o.code = text("code");
  o.error = text("error");
  if (o.code != "bad_replay" && o.code != "other_build") o.code = "bad_replay";
  return o;
}

}  // namespace qserver
