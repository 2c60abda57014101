#pragma once
// A replay check's child process, kept apart from the server: it starts with
// nothing but its three standard descriptors (no listening socket, client
// connection or database handle of the server's), in a process group of its
// own, with a CPU limit, and it dies with the server. So a server killed in the
// middle of a check can be started again at once on the same port.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace qserver {

struct CheckLimits {
  size_t memoryBytes = 0;  // address space (0: no cap)
  int cpuSeconds = 0;      // RLIMIT_CPU (0: none)
  pid_t parent = 0;        // the server; the child ends when it is gone (0: not watched)
};

/// A started child: its pid, the write end of its stdin and the read end of its stdout.
struct CheckChild {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
};

/// Starts `program --verify-replay MEMORY CPU PARENT`. False with the reason on failure.
bool spawnCheck(const std::string& program, const CheckLimits& limits, CheckChild& child, std::string& error);

/// CPU seconds (user and system) a running child has used so far; negative when unknown.
double childCpuSeconds(pid_t pid);

enum class Containment {
  Contained,   // every limit asked for is in force
  ParentGone,  // the server died before the parent-death signal was in place
  Unconfined,  // a limit could not be set: the check must not run
};

/// The child's side, first thing: applies `limits` and the parent-death signal.
/// Unconfined names the call that failed, and why, in `error`.
Containment containSelf(const CheckLimits& limits, std::string& error);

/// Reads the child-mode arguments after "--verify-replay".
CheckLimits checkLimitsFromArgs(int argc, char** argv);

}  // namespace qserver
