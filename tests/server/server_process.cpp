#include "tests/server/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace qtest {

ServerProcess::ServerProcess(const std::string& db, std::vector<std::string> options,
                             std::vector<std::string> launcher) {
  std::vector<std::string> args = std::move(launcher);
  args.insert(args.end(), {QUIVER_SERVER_BIN, "--listen", "127.0.0.1:0", "--db", db});
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFd[2];
  if (pipe2(pipeFd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // A test that crashes must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(pipeFd[1], 1);
    dup2(pipeFd[1], 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFd[1]);
  out_ = pipeFd[0];
  if (pid_ < 0) throw std::runtime_error("cannot start " + args[0]);
  // Wait for "listening on ADDR:PORT"; a server that exits or stays silent fails the start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const size_t at = seen_.find("listening on ");
    const size_t eol = at == std::string::npos ? at : seen_.find('\n', at);
    if (eol != std::string::npos) {
      port_ = std::stoi(seen_.substr(seen_.rfind(':', eol) + 1));
      return;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[512];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      seen_.append(buf, static_cast<size_t>(n));
    }
  }
  const std::string said = seen_;
  int status = 0, exitStatus = -1;
  for (int i = 0; i < 40 && exitStatus < 0; ++i) {  // its output ended: it is on its way out
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
      usleep(50 * 1000);
    }
  }
  kill();
  throw ServerDidNotStart(said, exitStatus);
}

std::string ServerProcess::output() {
  pollfd p{out_, POLLIN, 0};
  while (out_ >= 0 && poll(&p, 1, 0) > 0) {
    char buf[512];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    seen_.append(buf, static_cast<size_t>(n));
  }
  return seen_;
}

void ServerProcess::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

void ServerProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Up to 100 checks, 50 ms apart, give the server about 5 s to finish.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(50 * 1000);
  }
  kill();
}

ServerProcess::~ServerProcess() {
  stop();
  if (out_ >= 0) close(out_);
}

}  // namespace qtest
