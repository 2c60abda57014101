// Three instances on one PostgreSQL behind HAProxy (scripts/cluster.sh):
// what one instance did holds on the others, limits count once for all of
// them, a killed instance loses no confirmed write and leaves the balancer's
// rotation, and a retried create makes one record.
#include "tests/server/cluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "tests/server/http_call.h"
#include "tests/server/recorded_run.h"

namespace qtest {
namespace {

using nlohmann::json;

// Few threads each: three instances and their pools share the test cluster's connections.
std::vector<std::string> clusterOptions(std::vector<std::string> extra = {}) {
  std::vector<std::string> v = {"--threads",    "2",    "--hash-threads",      "1",      "--trust-scores",
                                "--auth-burst", "1000", "--writes-per-minute", "100000", "--write-burst",
                                "100000"};
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

std::unique_ptr<Cluster> startCluster(const std::vector<std::string>& options, std::string& why) {
  auto c = std::make_unique<Cluster>(options, why);
  return c->running() ? std::move(c) : nullptr;
}

#define START_CLUSTER(var, options)      \
  std::string why;                       \
  auto var = startCluster(options, why); \
  if (!var) GTEST_SKIP() << "skipping the cluster tests: " << why;

json record(const std::string& name, double score) { return {{"name", name}, {"score", score}}; }

TEST(Cluster, ASessionMadeOnOneInstanceWorksOnEveryOther) {
  START_CLUSTER(cluster, clusterOptions());
  const auto& ports = cluster->instancePorts();
  ASSERT_EQ(ports.size(), 3u);
  const json account = {{"username", "旅人"}, {"password", "correct horse"}};
  ASSERT_EQ(post(ports[0], "/users", account).status, 201);
  auto login = post(ports[1], "/login", account);
  ASSERT_EQ(login.status, 200) << login.body;
  const std::string token = login.json()["sessionToken"];
  for (int port : {ports[0], ports[1], ports[2], cluster->balancerPort()}) {
    auto me = call(port, "GET", "/users/me", "", token);
    EXPECT_EQ(me.status, 200) << "port " << port << ": " << me.body;
  }
  // Logged out on one, the session is gone everywhere.
  ASSERT_EQ(call(ports[2], "POST", "/logout", "", token).status, 200);
  for (int port : ports) EXPECT_EQ(call(port, "GET", "/users/me", "", token).status, 401);
}

// Every limit meets its number once over the three instances, not three times.
TEST(Cluster, RateLimitsHoldAtTheirNumberAcrossInstances) {
  START_CLUSTER(cluster, clusterOptions({"--write-burst", "6", "--writes-per-minute", "1", "--auth-burst",
                                         "4", "--auth-per-minute", "1"}));
  struct Case {
    const char* what;
    std::string path;
    json body;
    int allowed;
  } cases[] = {
      {"record saves per address", "/classes/HiScore", record("限", 5), 6},
      {"log-in attempts per address", "/login", {{"username", "nobody"}, {"password", "x"}}, 4},
  };
  for (const Case& c : cases) {
    int passed = 0, limited = 0;
    for (int i = 0; i < 15; ++i) {
      const auto r = post(cluster->balancerPort(), c.path, c.body);
      (r.status == 429 ? limited : passed)++;
    }
    EXPECT_EQ(passed, c.allowed) << c.what;
    EXPECT_EQ(limited, 15 - c.allowed) << c.what;
  }
  // Another client address has its own buckets.
  EXPECT_EQ(postFrom("127.0.0.7", cluster->balancerPort(), "/classes/HiScore", record("別", 1)).status, 201);
}

TEST(Cluster, AKilledInstanceLosesNoConfirmedWriteAndLeavesTheRotation) {
  START_CLUSTER(cluster, clusterOptions());
  const int front = cluster->balancerPort();
  std::atomic<bool> stop{false}, down{false};
  std::mutex m;
  std::vector<std::string> confirmed;
  std::atomic<int> failedAfterDown{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 3; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) {
        // Sent once the balancer has taken the instance out: it must land on one that lives.
        const bool sentAfterDown = down;
        const auto r =
            post(front, "/classes/HiScore", record("w" + std::to_string(w) + "-" + std::to_string(i), i));
        if (r.status == 201) {
          std::lock_guard lock(m);
          confirmed.push_back(r.json()["objectId"]);
        } else if (sentAfterDown) {
          ++failedAfterDown;  // unconfirmed before: the client would try again
        }
      }
    });
  auto confirmedCount = [&] {
    std::lock_guard lock(m);
    return confirmed.size();
  };
  // Generous deadlines: a loaded machine is slow, and a stuck cluster fails here rather than hangs.
  auto waitFor = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  const bool wrote = waitFor([&] { return confirmedCount() >= 60; });
  cluster->killInstance(1);
  const bool tookOut = waitFor([&] { return cluster->balancerStatus(1).rfind("DOWN", 0) == 0; });
  down = true;
  const size_t beforeDown = confirmedCount();
  const bool wroteOn = tookOut && waitFor([&] { return confirmedCount() >= beforeDown + 60; });
  stop = true;
  for (auto& t : writers) t.join();
  ASSERT_TRUE(wrote);
  ASSERT_TRUE(tookOut) << cluster->balancerStatus(1);
  EXPECT_TRUE(wroteOn);
  // Once the balancer knows, every write lands on the two left.
  EXPECT_EQ(failedAfterDown.load(), 0);
  EXPECT_EQ(cluster->balancerStatus(0).rfind("UP", 0), 0u);
  // Every confirmed write is there, read through an instance that lived.
  std::set<std::string> want(confirmed.begin(), confirmed.end());
  ASSERT_EQ(want.size(), confirmed.size());
  size_t found = 0;
  for (const std::string& id : confirmed) {
    const auto r = post(cluster->instancePorts()[2], "/classes/HiScore/query",
                        json{{"where", {{"objectId", id}}}, {"limit", 1}});
    found += r.status == 200 && r.json()["results"].size() == 1;
  }
  EXPECT_EQ(found, confirmed.size());
}

TEST(Cluster, ARetriedCreateWithItsIdempotencyKeyReturnsTheSameRecord) {
  START_CLUSTER(cluster, clusterOptions());
  const int front = cluster->balancerPort();
  auto create = [&](const std::string& key, const std::string& name) {
    return callWithHeaders(front, "POST", "/classes/HiScore", record(name, 77).dump(),
                           {{"Idempotency-Key", key}});
  };
  const std::string key(40, 'k');
  // Retries land on other instances (round robin): the first answer was "lost".
  const auto first = create(key, "once");
  ASSERT_EQ(first.status, 201) << first.body;
  for (int i = 0; i < 3; ++i) {
    const auto again = create(key, "once");
    ASSERT_EQ(again.status, 201);
    EXPECT_EQ(again.json()["objectId"], first.json()["objectId"]);
    EXPECT_EQ(again.json()["writeKey"], first.json()["writeKey"]);
  }
  // Two tries of another create at once: one record, both told of it.
  const std::string raced(40, 'r');
  HttpReply a, b;
  std::thread ta([&] { a = create(raced, "race"); });
  std::thread tb([&] { b = create(raced, "race"); });
  ta.join();
  tb.join();
  ASSERT_EQ(a.status, 201) << a.body;
  ASSERT_EQ(b.status, 201) << b.body;
  EXPECT_EQ(a.json()["objectId"], b.json()["objectId"]);
  EXPECT_EQ(a.json()["writeKey"], b.json()["writeKey"]);
  for (const char* name : {"once", "race"}) {
    const auto rows = post(front, "/classes/HiScore/query", json{{"where", {{"name", name}}}});
    EXPECT_EQ(rows.json()["results"].size(), 1u) << name;
  }
  // The write key given back is the record's: it updates it.
  json update = record("once", 80);
  update["writeKey"] = first.json()["writeKey"];
  EXPECT_EQ(
      call(front, "PUT", "/classes/HiScore/" + first.json()["objectId"].get<std::string>(), update.dump())
          .status,
      200);
  // A key too short to be its sender's secret is refused, and makes nothing.
  EXPECT_EQ(create("short", "nothing").code(), "bad_value");
}

/// The count a query gives on the shared database, or -1 when it cannot be asked.
int countOf(const std::string& db, const char* query) {
  PGconn* c = PQconnectdb(db.c_str());
  int n = -1;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, query);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) n = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
  }
  PQfinish(c);
  return n;
}

/// Checked saves in the shared queue not yet done.
int pendingChecks(const std::string& db) {
  return countOf(db, "SELECT count(*) FROM check_jobs WHERE done = 0");
}

/// Run tickets a save has claimed and not been given back.
int spentTickets(const std::string& db) {
  return countOf(db, "SELECT count(*) FROM run_tickets WHERE used = 1");
}

// Checked saves on tickets; the costly replays below play on far faster than real time.
std::vector<std::string> checkedClusterOptions(std::vector<std::string> extra = {}) {
  std::vector<std::string> v = {"--threads", "2",           "--hash-threads", "1",   "--verify-workers",
                                "1",         "--fast-runs", "--ticket-burst", "1000"};
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

TEST(Cluster, ACheckQueuedOnAnInstanceKilledMidCheckIsFinishedByAnother) {
  START_CLUSTER(cluster, checkedClusterOptions());
  const RecordedRun run = recordRunOnTicket(cluster->instancePorts()[1], 40);
  // About a second and a half of checking: long enough to die in the middle of it.
  const std::string replay = costlyReplay(run.replay, 36'000);
  const json body = save("遺言", run.score, replay);
  std::thread sender([&] { post(cluster->instancePorts()[0], "/classes/HiScore", body); });
  for (int i = 0; i < 400 && pendingChecks(cluster->database()) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(pendingChecks(cluster->database()), 1);
  cluster->killInstance(0);
  sender.join();  // its answer is lost with the instance
  json rows;
  for (int i = 0; i < 300; ++i) {
    rows = post(cluster->balancerPort(), "/classes/HiScore/query", json{{"where", {{"name", "遺言"}}}})
               .json()["results"];
    if (!rows.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["score"], run.score);
  EXPECT_EQ(pendingChecks(cluster->database()), 0);
  // The instance that finished it spent the ticket and kept the replay's hash.
  EXPECT_EQ(spentTickets(cluster->database()), 1);
  const HttpReply copy = post(cluster->balancerPort(), "/classes/HiScore", save("写し", run.score, replay));
  EXPECT_EQ(copy.code(), "replay_reused") << copy.body;
}

// A save the shared queue never checks gives its ticket back; one it checked spends it.
TEST(Cluster, ASharedCheckSpendsItsTicketOnlyWhenTheRunWasChecked) {
  START_CLUSTER(cluster, checkedClusterOptions({"--verify-budget", "1.5", "--address-check-seconds", "0.2",
                                                "--address-check-seconds-per-minute", "3"}));
  // One instance left: the check seconds below are counted where the checks run,
  // so no other instance may take these jobs.
  cluster->killInstance(1);
  cluster->killInstance(2);
  const int p = cluster->instancePorts()[0];
  const RecordedRun run = recordRunOnTicket(p, 40);
  const RecordedRun honest = recordRunOnTicket(p, 40);
  // Cut at its CPU budget: checked, refused, its ticket spent, its address in debt.
  const HttpReply costly =
      post(p, "/classes/HiScore", save("重い", 2'000'000, costlyReplay(run.replay, 99'000'000)));
  EXPECT_EQ(costly.code(), "replay_too_slow") << costly.body;
  EXPECT_EQ(spentTickets(cluster->database()), 1);
  // Over the address's check seconds: never checked, so the ticket is good again.
  const HttpReply later = post(p, "/classes/HiScore", save("x", honest.score, honest.replay));
  EXPECT_EQ(later.code(), "rate_limited") << later.body;
  EXPECT_EQ(spentTickets(cluster->database()), 1);
  EXPECT_EQ(pendingChecks(cluster->database()), 0);
}

}  // namespace
}  // namespace qtest
