#pragma once
// Starts a real quiver-server for a test on a free loopback port and stops it
// when the test ends (SIGTERM, or SIGKILL when the test asks for a crash).
#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qtest {

/// Thrown when the server exits, or stays silent, instead of listening.
struct ServerDidNotStart : std::runtime_error {
  ServerDidNotStart(const std::string& said, int status)
      : std::runtime_error("server did not start: " + said), output(said), exitStatus(status) {}
  std::string output;  // everything it wrote
  int exitStatus;      // its exit code; -1 when it had not exited (it was killed)
};

class ServerProcess {
 public:
  /// Starts the server on `db` with extra options; throws ServerDidNotStart when it does not come up.
  /// `launcher`, if given, is a command that runs the server (its path and
  /// arguments follow) in the same process, as setpriv does.
  ServerProcess(const std::string& db, std::vector<std::string> options = {},
                std::vector<std::string> launcher = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  /// Everything the server wrote to stdout and stderr so far.
  std::string output();
  /// Kills without warning, as a crash or power cut would.
  void kill();
  void stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int out_ = -1;
  std::string seen_;
};

}  // namespace qtest
