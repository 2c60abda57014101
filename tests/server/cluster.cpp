/*
 * Runs the cluster script as a child process and waits for its ready file, which supplies the
 * ports, process ids and stats socket that the other methods use. The constructor ends in one of
 * three ways: with the script running, with a reason in `why` and no child, or with an exception.
 * Instances are killed directly by process id, while their status is asked of HAProxy over its
 * Unix socket. The destructor waits for the script to end before it deletes the folder holding the
 * log and ready file.
 */
#include "tests/server/cluster.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/server/test_databases.h"

namespace qtest {
namespace {

bool haproxyInstalled() { return std::system("command -v haproxy >/dev/null 2>&1") == 0; }

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

/// KEY=value and KEY="a b" lines of the script's ready file.
std::string field(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The "=" is part of the match, so a key that merely begins a longer one does not match it.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return "";
}

}  // namespace

Cluster::Cluster(const std::vector<std::string>& serverOptions, std::string& why) {
  TempDir scratch;  // freshDatabase's; a PostgreSQL database needs no folder
  const std::string db = freshDatabase(Backend::PostgreSQL, scratch, why);
  // Leaves script_ at -1 and dir_ empty, so running() is false and the destructor has nothing to
  // stop or delete.
  if (db.empty()) return;
  db_ = db;
  if (!haproxyInstalled()) {
    why = "HAProxy is not installed (scripts/install-deps.sh installs it)";
    return;
  }
  char tmpl[] = "/tmp/quiver-cluster-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
  const std::string ready = dir_ + "/ready";
  std::vector<std::string> args = {"/bin/bash", QUIVER_SOURCE_DIR "/scripts/cluster.sh",
                                   "--server",  QUIVER_SERVER_BIN,
                                   "--db",      db,
                                   "--ready",   ready,
                                   "--"};
  args.insert(args.end(), serverOptions.begin(), serverOptions.end());
  // Built before the fork from pointers into `args`, which must not change until execv has used
  // them.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Taken before the fork: if this process dies before the child's prctl takes effect, no death
  // signal would come, but the child sees another parent and quits.
  const pid_t parent = getpid();
  script_ = fork();
  if (script_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const std::string log = dir_ + "/cluster.log";
    freopen(log.c_str(), "w", stdout);
    dup2(1, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (script_ < 0) throw std::runtime_error("cannot start scripts/cluster.sh");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    // The file's appearance is the start signal and it is read just once, so its lines must be
    // complete by then.
    std::ifstream in(ready);
    if (in) {
      text.assign(std::istreambuf_iterator<char>(in), {});
      break;
    }
    int status = 0;
    // Notices a script that gave up early, so its log is reported at once instead of after 30 s.
    // It is reaped here, hence the reset of script_.
    if (waitpid(script_, &status, WNOHANG) == script_) {
      script_ = -1;
      std::ifstream log(dir_ + "/cluster.log");
      throw std::runtime_error("the cluster did not start: " +
                               std::string(std::istreambuf_iterator<char>(log), {}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (text.empty()) throw std::runtime_error("the cluster did not start in 30 s");
  balancer_ = std::stoi(field(text, "QUIVER_CLUSTER_PORT"));
  // Ports and pids are matched by position: index i must mean the same instance in both lists.
  for (const auto& w : words(field(text, "QUIVER_CLUSTER_INSTANCE_PORTS"))) ports_.push_back(std::stoi(w));
  for (const auto& w : words(field(text, "QUIVER_CLUSTER_PIDS"))) pids_.push_back(std::stoi(w));
  stats_ = field(text, "QUIVER_CLUSTER_STATS");
}

Cluster::~Cluster() {
  // The test for a positive pid matters: kill with -1 would signal every process this user may
  // signal.
  if (script_ > 0) {
    ::kill(script_, SIGTERM);
    waitpid(script_, nullptr, 0);
  }
  if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
}

// at() throws on a bad index rather than signalling some stray pid.
void Cluster::killInstance(size_t i) { ::kill(pids_.at(i), SIGKILL); }

std::string Cluster::balancerStatus(size_t i) const {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return "";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed struct supplies the terminator.
  stats_.copy(addr.sun_path, sizeof addr.sun_path - 1);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string ask = "show stat\n";
    if (write(fd, ask.data(), ask.size()) == static_cast<ssize_t>(ask.size())) {
      char buf[4096];
      // HAProxy closes the connection after answering a single command, so reading to the end gets
      // the whole table.
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  // CSV: pxname,svname,...; the status is the 18th column.
  const std::string name = "instances,i" + std::to_string(i + 1) + ",";
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream cols(line);
    std::string col;
    // Each pass overwrites `col`, so after 18 passes it holds the 18th column. For i = 1 the line
    // sought starts with "instances,i2,", its last comma keeping i1 apart from i10.
    for (int c = 0; c < 18 && std::getline(cols, col, ','); ++c) {
    }
    return col;
  }
  return "";
}

}  // namespace qtest
