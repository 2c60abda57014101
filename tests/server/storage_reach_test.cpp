// What the server says about its database: /health follows whether the
// database can be reached, and a value it cannot hold is refused alike on
// both backends.
#include <thread>

#include "tests/server/server_suite.h"
#include "tests/server/tcp_relay.h"

namespace qtest {
namespace {

using nlohmann::json;

class StorageReach : public BackendSuite {};

TEST_P(StorageReach, AQueryValueWithANulIsRefusedNotCut) {
  auto server = start();
  const int p = server->port();
  ASSERT_EQ(post(p, "/classes/HiScore", {{"name", "a"}, {"score", 3}}).status, 201);
  for (const char* field : {"name", "objectId"}) {
    json query;
    query["where"][field] = std::string("a\0b", 3);
    auto r = post(p, "/classes/HiScore/query", query);
    EXPECT_EQ(r.status, 400) << field << " " << r.body;
    EXPECT_EQ(r.code(), "bad_value") << field;
  }
  json plain;
  plain["where"]["name"] = "a";
  EXPECT_EQ(post(p, "/classes/HiScore/query", plain).json()["results"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageReach, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

TEST(StorageOutage, HealthIsNotOkWhilePostgresIsOutOfReach) {
  TempDir dir;
  std::string why;
  const std::string db = freshDatabase(Backend::PostgreSQL, dir, why);
  if (db.empty()) GTEST_SKIP() << why;
  TcpRelay relay(urlPort(db));
  ServerProcess server(withHostPort(db, "127.0.0.1:" + std::to_string(relay.port())),
                       {"--trust-scores", "--threads", "2"});
  const int p = server.port();
  EXPECT_EQ(call(p, "GET", "/health").status, 200);

  relay.cut();
  for (int i = 0; i < 4; ++i) {  // every pooled connection is found broken, then none can be opened
    auto r = call(p, "GET", "/health");
    EXPECT_EQ(r.status, 503) << i << " " << r.body;
    EXPECT_EQ(r.code(), "unavailable") << i;
  }
  EXPECT_EQ(post(p, "/classes/HiScore/query", json::object()).status, 503);

  relay.restore();
  int status = 0;
  for (int i = 0; i < 20 && status != 200; ++i) {
    status = call(p, "GET", "/health").status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, 200) << "back once the database is";
  EXPECT_EQ(post(p, "/classes/HiScore/query", json::object()).status, 200);
}

}  // namespace
}  // namespace qtest
