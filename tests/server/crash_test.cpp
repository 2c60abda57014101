// SIGKILL in the middle of a burst of sign-ups: every account the server
// confirmed is there after a restart, and the store is intact.
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

class Crash : public BackendSuite {};

TEST_P(Crash, KillMidBurstLosesNoConfirmedAccount) {
  auto server = start();
  const int p = server->port();
  std::mutex m;
  std::vector<std::string> confirmed;
  std::atomic<bool> dead{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    // The writer's index is captured by value because the loop changes it while the threads run.
    // It keeps the six writers' names apart, as in burst0_0 and burst1_0.
    writers.emplace_back([&, w] {
      for (int i = 0; !dead; ++i) {
        const std::string name = "burst" + std::to_string(w) + "_" + std::to_string(i);
        auto r = post(p, "/users", {{"username", name}, {"password", "pw-" + name}});
        // Only a 201 counts as confirmed. An account that was stored but whose reply was lost in
        // the kill is not listed, so the check after the restart does not ask for it.
        if (r.status == 201) {
          std::lock_guard lock(m);
          confirmed.push_back(name);
        } else if (r.status == 0) {
          return;
        }
      }
    });
  }
  // Let the burst build up, then pull the plug while requests are in flight.
  for (int i = 0; i < 200; ++i) {
    {
      // The lock ends before the sleep, so the writers can add names meanwhile. The wait gives up
      // after 200 rounds of 20 ms, about 4 s, and the test then still wants 10 names.
      std::lock_guard lock(m);
      if (confirmed.size() >= 30) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  server->kill();
  // Set after the kill, so that writers are still sending when the server dies. Once they are
  // joined, the list is read without the lock.
  dead = true;
  for (auto& t : writers) t.join();
  ASSERT_GE(confirmed.size(), 10u);

  if (GetParam() == Backend::SQLite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(db);
  }

  server = start();
  const int q = server->port();
  std::atomic<size_t> next{0};
  std::atomic<int> missing{0};
  std::vector<std::thread> checkers;
  for (int w = 0; w < 6; ++w) {
    checkers.emplace_back([&] {
      // The shared counter hands each index to one checker, which stops when its index reaches the
      // size of the list.
      for (size_t i = next++; i < confirmed.size(); i = next++) {
        auto r = post(q, "/login", {{"username", confirmed[i]}, {"password", "pw-" + confirmed[i]}});
        if (r.status != 200) ++missing;
      }
    });
  }
  for (auto& t : checkers) t.join();
  EXPECT_EQ(missing.load(), 0) << "of " << confirmed.size() << " confirmed accounts";
  // The store still takes new work.
  EXPECT_EQ(post(q, "/users", {{"username", "after"}, {"password", "pw"}}).status, 201);
}

INSTANTIATE_TEST_SUITE_P(Storage, Crash, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
