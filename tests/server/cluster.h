#pragma once
// Three quiver-server instances on one fresh PostgreSQL database behind
// HAProxy, started through scripts/cluster.sh for one test and stopped after.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qtest {

class Cluster {
 public:
  /// `why` says what is missing when the cluster cannot run here (then
  /// running() is false); a start that fails otherwise throws.
  Cluster(const std::vector<std::string>& serverOptions, std::string& why);
  ~Cluster();
  Cluster(const Cluster&) = delete;
  Cluster& operator=(const Cluster&) = delete;

  bool running() const { return script_ > 0; }
  int balancerPort() const { return balancer_; }
  const std::vector<int>& instancePorts() const { return ports_; }
  /// The database the instances share (a PostgreSQL URL).
  const std::string& database() const { return db_; }
  /// SIGKILL to instance `i`, as a crash would.
  void killInstance(size_t i);
  /// HAProxy's view of instance `i`: "UP", "DOWN", ... (its `show stat` status).
  std::string balancerStatus(size_t i) const;

 private:
  pid_t script_ = -1;
  std::string dir_, db_;
  int balancer_ = 0;
  std::vector<int> ports_;
  std::vector<pid_t> pids_;
  std::string stats_;
};

}  // namespace qtest
