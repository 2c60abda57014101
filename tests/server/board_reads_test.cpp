// The board's read path: its answer written without the JSON library is the
// library's text byte for byte, and a kept answer ends with any write, also
// one made by another instance on the same database.
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/board_json.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

TEST(BoardJson, IsTheLibrarysTextForEveryName) {
  const std::vector<qserver::ScoreRecord> rows = {
      {"a0", "plain", 0},          {"a1", "引用\"符\\", 99999999},
      {"a2", "tab\tnl\ncr\r", 12}, {"a3", std::string("\x01\x1f\b\f", 4), 5},
      {"a4", "é 😀 ｆｕｌｌ", 7},   {"a5", "", 1.5},
  };
  json results = json::array();
  for (const auto& r : rows)
    results.push_back({{"objectId", r.objectId}, {"name", r.name}, {"score", r.score}});
  EXPECT_EQ(qserver::boardJson(rows), json({{"results", results}}).dump());
  EXPECT_EQ(qserver::boardJson({}), json({{"results", json::array()}}).dump());
}

class BoardReads : public BackendSuite {};

json top(int port) {
  return post(port, "/classes/HiScore/query", json{{"order", "-score"}, {"limit", 10}}).json()["results"];
}

TEST_P(BoardReads, AKeptAnswerEndsWithAWriteOnAnyInstance) {
  auto a = start();
  auto b = start();
  ASSERT_EQ(post(a->port(), "/classes/HiScore", json{{"name", "first"}, {"score", 10}}).status, 201);
  ASSERT_EQ(top(b->port()).size(), 1u);  // b keeps this answer
  ASSERT_EQ(top(b->port()).size(), 1u);
  // Written on a, seen on b once b looks at the change count again (every 50 ms).
  const auto created = post(a->port(), "/classes/HiScore", json{{"name", "second"}, {"score", 20}});
  ASSERT_EQ(created.status, 201);
  json seen;
  for (int i = 0; i < 100 && (seen = top(b->port())).size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]["name"], "second");
  // Written on b itself: the very next read there has it.
  json update = {{"name", "second"}, {"score", 5}, {"writeKey", created.json()["writeKey"]}};
  ASSERT_EQ(call(b->port(), "PUT", "/classes/HiScore/" + created.json()["objectId"].get<std::string>(),
                 update.dump())
                .status,
            200);
  EXPECT_EQ(top(b->port())[0]["name"], "first");
}

INSTANTIATE_TEST_SUITE_P(Storage, BoardReads, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
