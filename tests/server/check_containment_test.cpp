// The check child's limits are the only thing between a hostile replay and the
// machine: a child that cannot set one plays nothing and says which, so the
// server logs it, instead of checking the replay unconfined.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "game/run/run_names.h"
#include "headless/headless_runner.h"
#include "server/replay_verifier.h"
#include "tests/server/recorded_run.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

struct ChildRun {
  std::string answer;  // what the child printed
  int status = -1;     // its exit status; 77: the case cannot be set up here
};

/// Runs the server's check mode on `replay` as the server starts it (memory
/// and CPU limits on its command line), with the hard limit `resource` first
/// lowered to `hard` (none when `resource` < 0) and without the right to raise
/// it again, which root has too.
ChildRun checkUnder(int resource, rlim_t hard, size_t memoryBytes, int cpuSeconds,
                    const std::string& replay) {
  // Nothing that allocates between fork and exec: other threads may hold the heap's lock.
  const std::string memory = std::to_string(memoryBytes), cpu = std::to_string(cpuSeconds);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (resource >= 0) {
      // Out of the bounding set, the right is gone after exec even for root.
      prctl(PR_CAPBSET_DROP, CAP_SYS_RESOURCE, 0, 0, 0);
      if (geteuid() == 0 && prctl(PR_CAPBSET_READ, CAP_SYS_RESOURCE, 0, 0, 0) != 0) _exit(77);
      rlimit lim{};
      getrlimit(resource, &lim);
      lim.rlim_max = hard;
      lim.rlim_cur = std::min(lim.rlim_cur, hard);
      if (setrlimit(resource, &lim) != 0) _exit(77);
    }
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(QUIVER_SERVER_BIN, "quiver-server", "--verify-replay", memory.c_str(), cpu.c_str(), "0", nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // A child that refuses reads nothing: its end closes and the rest is dropped.
  const auto pipeWas = signal(SIGPIPE, SIG_IGN);
  for (size_t at = 0; at < replay.size();) {
    const ssize_t n = write(in[1], replay.data() + at, replay.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  close(in[1]);
  signal(SIGPIPE, pipeWas);
  ChildRun run;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.answer.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

/// Whether `pid` holds the right to raise a hard limit in force.
bool mayRaiseHardLimits(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("CapEff:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> CAP_SYS_RESOURCE) & 1;
  return true;
}

/// A short run of this build, recorded headless (the check mode takes any).
std::string shortReplay(const TempDir& dir) {
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = 2;
  opt.dataDir = dir.path() + "/data";
  opt.recordPath = dir.path() + "/run.qvr";
  headless::HeadlessResult out;
  std::string error;
  EXPECT_TRUE(headless::runHeadless(opt, out, error)) << error;
  std::ifstream in(opt.recordPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CheckContainment, AChildThatCannotSetALimitPlaysNothingAndSaysWhich) {
  TempDir dir;
  const std::string replay = shortReplay(dir);
  ASSERT_FALSE(replay.empty());
  struct Case {
    const char* what;
    int resource;  // the hard limit lowered below what the child asks for; -1: none
    rlim_t hard;
    size_t memoryBytes;
    int cpuSeconds;
    const char* failing;  // the call the answer names; nullptr: the replay is played
  };
  const Case cases[] = {
      {"nothing lowered", -1, 0, 0, 20, nullptr},
      {"CPU", RLIMIT_CPU, 5, 0, 20, "setrlimit(RLIMIT_CPU)"},
      {"address space", RLIMIT_AS, rlim_t(1) << 29, size_t(1) << 30, 20, "setrlimit(RLIMIT_AS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sanitized child reserves far more address space than any cap allows.
    if (c.resource == RLIMIT_AS && qserver::kChildMemoryCap == 0) continue;
    const ChildRun run = checkUnder(c.resource, c.hard, c.memoryBytes, c.cpuSeconds, replay);
    if (run.status == 77) GTEST_SKIP() << "cannot take the right to raise hard limits here";
    const auto j = nlohmann::json::parse(run.answer, nullptr, false);
    ASSERT_TRUE(j.is_object()) << run.answer;
    if (!c.failing) {
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(j.contains("score")) << run.answer;
      continue;
    }
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(j.contains("score")) << run.answer;
    EXPECT_EQ(j.value("code", ""), "unconfined");
    EXPECT_NE(j.value("error", "").find(c.failing), std::string::npos) << run.answer;
  }
}

TEST(CheckContainment, AServerWhoseChecksCannotBeConfinedLogsWhyAndStoresNothing) {
  // The server runs without the right to raise a hard limit, as any user's
  // does (root's would keep it); this process keeps its own.
  std::vector<std::string> launcher;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to take root's right away";
    launcher = {"/usr/bin/setpriv", "--inh-caps=-sys_resource", "--bounding-set=-sys_resource", "--"};
  }
  TempDir dir;
  ServerProcess server(dir.path() + "/server.db", checkedLimits(), launcher);
  if (mayRaiseHardLimits(server.pid())) GTEST_SKIP() << "cannot take the right to raise hard limits here";
  const int port = server.port();
  // Below the check budget's hard limit (20 s and one more), above what the
  // server itself spends here.
  rlimit cpu{};
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_CPU, nullptr, &cpu), 0);
  cpu.rlim_max = 10;
  cpu.rlim_cur = std::min<rlim_t>(cpu.rlim_cur, 10);
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_CPU, &cpu, nullptr), 0);

  const RecordedRun run = recordRunOnTicket(port, 40);
  const HttpReply sent = post(port, "/classes/HiScore", save("ほんもの", run.score, run.replay));
  EXPECT_EQ(sent.status, 503) << sent.body;
  EXPECT_EQ(sent.code(), "unavailable");
  EXPECT_NE(server.output().find("the replay child could not be confined: setrlimit(RLIMIT_CPU)"),
            std::string::npos)
      << server.output();
  nlohmann::json byName;
  byName["where"]["name"] = "ほんもの";
  const HttpReply found = post(port, "/classes/HiScore/query", byName);
  ASSERT_EQ(found.status, 200) << found.body;
  EXPECT_TRUE(found.json()["results"].empty()) << found.body;
}

}  // namespace
}  // namespace qtest
