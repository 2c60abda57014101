#include "server/check_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qserver {

bool spawnCheck(const std::string& program, const CheckLimits& limits, CheckChild& child,
                std::string& error) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  // posix_spawn, not fork: the server has other threads, and a forked copy of
  // a threaded (or sanitized) process may not run safely until it execs.
  // Every descriptor above stderr is closed in the child, whatever another
  // thread opened meanwhile without close-on-exec (asio's sockets have none).
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, in[0], 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Its own group: a terminal's Ctrl-C to the server's group does not reach
  // it half-way, and the server can end the whole group.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  const std::string memory = std::to_string(limits.memoryBytes);
  const std::string cpu = std::to_string(limits.cpuSeconds);
  const std::string parent = std::to_string(limits.parent);
  char* const argv[] = {const_cast<char*>("quiver-server"), const_cast<char*>("--verify-replay"),
                        const_cast<char*>(memory.c_str()),  const_cast<char*>(cpu.c_str()),
                        const_cast<char*>(parent.c_str()),  nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &files, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    error = std::string("spawn: ") + std::strerror(spawned);
    return false;
  }
  child = CheckChild{pid, in[1], out[0]};
  return true;
}

double childCpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return -1;
  // The command name may hold spaces; the fields after it do not.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  static const long ticks = ::sysconf(_SC_CLK_TCK);
  return static_cast<double>(utime + stime) / static_cast<double>(ticks > 0 ? ticks : 100);
}

Containment containSelf(const CheckLimits& limits, std::string& error) {
  auto failed = [&error](const char* what) {
    error = std::string(what) + ": " + std::strerror(errno);
    return Containment::Unconfined;
  };
  if (limits.parent > 0) {
    // SIGKILL when the server goes, however it goes; a server that died
    // before this line would never send it, so look once more.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return failed("prctl(PR_SET_PDEATHSIG)");
    if (::getppid() != limits.parent) return Containment::ParentGone;
  }
  if (limits.memoryBytes > 0) {
    const rlimit as{limits.memoryBytes, limits.memoryBytes};
    if (::setrlimit(RLIMIT_AS, &as) != 0) return failed("setrlimit(RLIMIT_AS)");
  }
  if (limits.cpuSeconds > 0) {
    // SIGXCPU at the budget, SIGKILL a second later should that be caught.
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) return failed("setrlimit(RLIMIT_CPU)");
  }
  return Containment::Contained;
}

CheckLimits checkLimitsFromArgs(int argc, char** argv) {
  CheckLimits l;
  if (argc >= 3) l.memoryBytes = std::strtoull(argv[2], nullptr, 10);
  if (argc >= 4) l.cpuSeconds = std::atoi(argv[3]);
  if (argc >= 5) l.parent = static_cast<pid_t>(std::atol(argv[4]));
  return l;
}

}  // namespace qserver
