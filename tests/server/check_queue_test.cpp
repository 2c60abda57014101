// Replay checks under attack: a check child holds nothing of the server and
// dies with it, and costly replays from one address or from several cannot
// keep an honest save from being checked at once.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "tests/server/recorded_run.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

/// The fields of /proc/PID/stat after the command name (state first); empty when gone.
std::vector<std::string> procStat(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return {};
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string w; rest >> w;) fields.push_back(w);
  return fields;
}

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> out;
  DIR* d = opendir("/proc");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
    if (pid <= 0) continue;
    const auto f = procStat(pid);
    if (f.size() > 1 && std::atol(f[1].c_str()) == parent && f[0] != "Z") out.push_back(pid);
  }
  closedir(d);
  return out;
}

/// Waits (at most `seconds`) until the server runs `n` check children.
std::vector<pid_t> waitForChecks(pid_t server, size_t n, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<pid_t> kids;
  while (Clock::now() < end && (kids = childrenOf(server)).size() < n)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return kids;
}

/// What the process's descriptors point at (sockets read "socket:[N]").
std::vector<std::string> openDescriptors(pid_t pid) {
  std::vector<std::string> targets;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(dir.c_str());
  if (!d) return targets;
  while (dirent* e = readdir(d)) {
    char target[512] = {};
    if (e->d_name[0] != '.' && readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1) > 0)
      targets.push_back(target);
  }
  closedir(d);
  return targets;
}

bool goneWithin(pid_t pid, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const auto f = procStat(pid);
    if (f.empty() || f[0] == "Z") return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

/// A replay whose check runs for many CPU seconds, saved with a score that
/// such a long session could claim.
json costlySave(const RecordedRun& run) {
  return save("重い", 2'000'000, costlyReplay(run.replay, 99'000'000));
}

class CheckQueue : public ::testing::Test {
 protected:
  TempDir dir_;
};

/// Checked saves, with runs played faster than real time accepted.
std::vector<std::string> fastCheckedLimits() {
  auto v = checkedLimits();
  v.push_back("--fast-runs");
  return v;
}

TEST_F(CheckQueue, AServerKilledMidCheckStartsAgainAtOnceOnItsPort) {
  std::future<HttpReply> attack;
  auto server = std::make_unique<ServerProcess>(dir_.path() + "/server.db", fastCheckedLimits());
  const int port = server->port();
  const RecordedRun run = recordRunOnTicket(port, 40);
  attack = std::async(std::launch::async, [&] { return post(port, "/classes/HiScore", costlySave(run)); });
  const auto kids = waitForChecks(server->pid(), 1, 20);
  ASSERT_EQ(kids.size(), 1u) << "a check should be running";
  const pid_t child = kids[0];
  // Nothing of the server's (listening socket, connections, database) is open
  // in the child; only its pipes and its own scratch folder.
  const auto fds = openDescriptors(child);
  EXPECT_GE(fds.size(), 3u);
  for (const std::string& target : fds) {
    EXPECT_EQ(target.rfind("socket:", 0), std::string::npos) << target;
    EXPECT_EQ(target.rfind(dir_.path(), 0), std::string::npos) << target;
  }
  const auto stat = procStat(child);
  ASSERT_GT(stat.size(), 2u);
  EXPECT_EQ(std::atol(stat[2].c_str()), child) << "the child leads a process group of its own";
  // The child sets its limit first thing after it starts: look until it shows.
  std::string cpuLimit;
  for (int i = 0; i < 250 && cpuLimit.find(" 20 ") == std::string::npos; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream limits("/proc/" + std::to_string(child) + "/limits");
    for (std::string line; std::getline(limits, line);)
      if (line.rfind("Max cpu time", 0) == 0) cpuLimit = line;
  }
  EXPECT_NE(cpuLimit.find(" 20 "), std::string::npos) << "CPU limit at the check budget: " << cpuLimit;

  server->kill();
  // At once on the same port, with the same database: nothing may still hold it.
  std::vector<std::string> again = fastCheckedLimits();
  again.insert(again.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
  server = std::make_unique<ServerProcess>(dir_.path() + "/server.db", again);
  EXPECT_EQ(server->port(), port);
  EXPECT_EQ(call(port, "GET", "/health").status, 200);
  EXPECT_TRUE(goneWithin(child, 5)) << "the check child outlived its server";
  EXPECT_EQ(attack.get().status, 0) << "the killed server's client hears nothing";
}

TEST_F(CheckQueue, CostlyReplaysFromOneOrEightAddressesLeaveAnHonestSaveQuick) {
  struct Case {
    int addresses;  // attackers, 127.0.0.2 and on
    int each;       // costly saves sent from each
    const char* queue;
  };
  // One address sending more than its share; eight filling the whole queue.
  for (const Case c : {Case{1, 6, "16"}, Case{8, 3, "8"}}) {
    SCOPED_TRACE(std::to_string(c.addresses) + " attacking addresses");
    std::vector<std::future<HttpReply>> attacks;  // outlive the server: its stop answers them
    auto opts = fastCheckedLimits();
    opts.insert(opts.end(), {"--verify-queue", c.queue});
    ServerProcess server(dir_.path() + "/queue" + std::to_string(c.addresses) + ".db", opts);
    const int p = server.port();
    // Each save spends a ticket of its own, as an attacker's would: recorded
    // one after another (the game's run state is one per process).
    const RecordedRun honest = recordRunOnTicket(p, 40);
    std::vector<json> costly;
    for (int i = 0; i < c.addresses * c.each; ++i) costly.push_back(costlySave(recordRunOnTicket(p, 40)));
    for (int a = 0; a < c.addresses; ++a)
      for (int i = 0; i < c.each; ++i)
        attacks.push_back(std::async(std::launch::async, [&, a, i] {
          return postFrom("127.0.0." + std::to_string(2 + a), p, "/classes/HiScore", costly[a * c.each + i]);
        }));
    ASSERT_EQ(waitForChecks(server.pid(), 2, 20).size(), 2u) << "both workers should be checking";
    // In full swing: every attacking address has had its checks run a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));

    const auto t0 = Clock::now();
    auto r = post(p, "/classes/HiScore", save("ふつう", honest.score, honest.replay));
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_EQ(r.status, 201) << r.body;
    // Generous: a check queue held by the attack answers only after the
    // costly checks' 20 s budget.
    EXPECT_LT(took, 8.0);
    RecordProperty("honest_save_seconds_" + std::to_string(c.addresses), std::to_string(took));
    std::printf("honest save with %d attacking addresses: %.3f s\n", c.addresses, took);
  }
}

TEST_F(CheckQueue, AnAddressThatSpentItsCheckSecondsWaitsWhileOthersAreChecked) {
  auto opts = fastCheckedLimits();
  opts.insert(opts.end(), {"--verify-budget", "1.5", "--address-check-seconds", "0.2",
                           "--address-check-seconds-per-minute", "3"});
  ServerProcess server(dir_.path() + "/budget.db", opts);
  const int p = server.port();
  const RecordedRun run = recordRunOnTicket(p, 40);
  const RecordedRun honest = recordRunOnTicket(p, 40);
  const RecordedRun another = recordRunOnTicket(p, 40);
  // The costly check is cut at its CPU budget and leaves its address in debt.
  const HttpReply costly = postFrom("127.0.0.2", p, "/classes/HiScore", costlySave(run));
  EXPECT_EQ(costly.code(), "replay_too_slow") << costly.body;
  const HttpReply after =
      postFrom("127.0.0.2", p, "/classes/HiScore", save("x", honest.score, honest.replay));
  EXPECT_EQ(after.status, 429) << after.body;
  EXPECT_EQ(after.code(), "rate_limited");
  EXPECT_GE(std::atoi(after.retryAfter.c_str()), 1);
  const HttpReply other =
      postFrom("127.0.0.3", p, "/classes/HiScore", save("x", another.score, another.replay));
  EXPECT_EQ(other.status, 201) << other.body;
}

}  // namespace
}  // namespace qtest
