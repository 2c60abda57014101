// Log-in under attack: wrong passwords from elsewhere do not shut the owner
// out, and a flood of log-ins does not hold up board reads.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

json creds(const std::string& name, const std::string& pw) { return {{"username", name}, {"password", pw}}; }

class LoginLimits : public ::testing::Test {
 protected:
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra) {
    extra.push_back("--trust-scores");
    return std::make_unique<ServerProcess>(dir_.path() + "/server.db", extra);
  }
  TempDir dir_;
};

TEST_F(LoginLimits, WrongPasswordsFromElsewhereDoNotShutTheOwnerOut) {
  auto server = start({});  // the production limits
  const int p = server->port();
  ASSERT_EQ(post(p, "/users", creds("Tsubasa", "hane-456")).status, 201);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(postFrom("127.0.0.2", p, "/login", creds("tsubasa", "guess" + std::to_string(i))).status, 401);
  // The guesser's address is slowed on that name...
  const HttpReply slowed = postFrom("127.0.0.2", p, "/login", creds("tsubasa", "guess5"));
  EXPECT_EQ(slowed.status, 429);
  EXPECT_FALSE(slowed.retryAfter.empty());
  // ...while the owner, from their own address, logs in at once.
  EXPECT_EQ(post(p, "/login", creds("Tsubasa", "hane-456")).status, 200);
  EXPECT_EQ(postFrom("127.0.0.3", p, "/login", creds("tsubasa", "hane-456")).status, 200);
}

TEST_F(LoginLimits, OneNameGuessedFromManyAddressesIsSlowedToo) {
  auto server = start({"--name-per-minute", "20", "--name-burst", "3"});
  const int p = server->port();
  ASSERT_EQ(post(p, "/users", creds("target", "secret")).status, 201);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(postFrom("127.0.0." + std::to_string(10 + i), p, "/login", creds("target", "g")).status, 401);
  EXPECT_EQ(postFrom("127.0.0.20", p, "/login", creds("target", "g")).status, 429);
  // Failures only: the buckets of other names and the owner's success are untouched.
  EXPECT_EQ(postFrom("127.0.0.20", p, "/login", creds("nobody", "g")).status, 401);
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(post(p, "/login", creds("target", "secret")).status, 200);
}

TEST_F(LoginLimits, ALogInFloodDoesNotHoldUpBoardReads) {
  // One request thread, so that any read queued behind the hashing shows.
  auto opts = relaxedLimits();
  opts.insert(opts.end(), {"--threads", "1"});
  auto server = std::make_unique<ServerProcess>(dir_.path() + "/server.db", opts);
  const int p = server->port();
  auto readSeconds = [p] {
    const auto t0 = Clock::now();
    const HttpReply r = post(p, "/classes/HiScore/query", {{"limit", 30}});
    EXPECT_EQ(r.status, 200);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double quiet = 0;
  for (int i = 0; i < 5; ++i) quiet = std::max(quiet, readSeconds());

  // 128 clients from 8 addresses log in with unknown names, each hashed, without pause.
  std::atomic<bool> flooding{true};
  std::atomic<int> hashed{0};
  std::vector<std::thread> flood;
  for (int c = 0; c < 128; ++c)
    flood.emplace_back([&, c] {
      const std::string from = "127.0.0." + std::to_string(2 + c % 8);
      for (int i = 0; flooding && i < 2000; ++i) {
        const HttpReply r = postFrom(from, p, "/login", creds("flood" + std::to_string(c * 10000 + i), "x"));
        if (r.status == 401) ++hashed;
        // Turned away: a short pause, so that the flood is the server's load and not the test's.
        if (r.status != 401) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  while (hashed < 64) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  double worst = 0;
  for (int i = 0; i < 10; ++i) worst = std::max(worst, readSeconds());
  flooding = false;
  for (auto& t : flood) t.join();
  // Generous: reads queued behind the hashing wait seconds.
  EXPECT_LT(worst, 1.5);
  RecordProperty("board_read_seconds_quiet", std::to_string(quiet));
  RecordProperty("board_read_seconds_flood", std::to_string(worst));
  std::printf("board read: %.4f s quiet, %.4f s at worst under a log-in flood (%d hashed)\n", quiet, worst,
              hashed.load());
}

}  // namespace
}  // namespace qtest
