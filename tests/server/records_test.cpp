// The high-score records: find with condition, order and limit; save that
// creates or updates, where only the holder of the write key may update.
#include <chrono>
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

json record(const std::string& name, double score) { return {{"name", name}, {"score", score}}; }

/// {"where": {field: value}}, spelled out: nested braces would read as an array.
json whereEq(const std::string& field, const json& value, json query = json::object()) {
  // A query passed in keeps its other fields and conditions, so calls can be nested: score 1
  // around name "a" gives {"where": {"name": "a", "score": 1}}.
  if (!query.contains("where")) query["where"] = json::object();
  query["where"][field] = value;
  return query;
}

class Records : public BackendSuite {};

TEST_P(Records, SaveCreatesThenUpdatesWithTheWriteKeyOnly) {
  auto server = start();
  const int p = server->port();
  auto created = post(p, "/classes/HiScore", record("名無し", 12));
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.json()["objectId"];
  const std::string key = created.json()["writeKey"];
  ASSERT_FALSE(id.empty());
  // The length matters further down: the forged key has the same 64 characters, so it is refused
  // for its value and not for its size.
  ASSERT_EQ(key.size(), 64u);

  const std::string path = "/classes/HiScore/" + id;
  // A missing key and a wrong one get the same 403. Both attempts carry the score 999, which would
  // show up in the query below if either had been stored.
  auto noKey = call(p, "PUT", path, record("x", 999).dump());
  EXPECT_EQ(noKey.status, 403);
  json wrong = record("x", 999);
  wrong["writeKey"] = std::string(64, '0');
  EXPECT_EQ(call(p, "PUT", path, wrong.dump()).status, 403);
  json right = record("ひかり", 40);
  right["writeKey"] = key;
  EXPECT_EQ(call(p, "PUT", path, right.dump()).status, 200);
  // The key is a real one, but it belongs to another record. An id that does not exist answers 404
  // whatever key comes with it here.
  EXPECT_EQ(call(p, "PUT", "/classes/HiScore/gone", right.dump()).status, 404);

  auto found = post(p, "/classes/HiScore/query", whereEq("objectId", id));
  ASSERT_EQ(found.status, 200);
  // One row shows that the update changed the record in place instead of adding a second one.
  ASSERT_EQ(found.json()["results"].size(), 1u);
  EXPECT_EQ(found.json()["results"][0]["name"], "ひかり");
  EXPECT_EQ(found.json()["results"][0]["score"], 40.0);
  // The key never comes back out.
  EXPECT_EQ(found.body.find(key), std::string::npos);
  // An empty id (a device that has no record yet) finds nothing.
  EXPECT_TRUE(post(p, "/classes/HiScore/query", whereEq("objectId", "")).json()["results"].empty());
}

TEST_P(Records, FindOrdersLimitsAndKeepsTiesInSaveOrder) {
  auto server = start();
  const int p = server->port();
  // Two pairs of equal scores, a and c at 5, b and e at 50, saved with other rows between them, so
  // a wrong order of ties shows in the joined names.
  const std::vector<std::pair<std::string, double>> rows = {
      {"a", 5}, {"b", 50}, {"c", 5}, {"d", 30}, {"e", 50}};
  for (const auto& [n, s] : rows) ASSERT_EQ(post(p, "/classes/HiScore", record(n, s)).status, 201);
  auto names = [&](const json& q) {
    std::string out;
    // The reply is kept in a variable because the loop walks a part of it; a temporary could be
    // gone before the first step.
    const json reply = post(p, "/classes/HiScore/query", q).json();
    for (const auto& r : reply["results"]) out += r["name"].get<std::string>();
    return out;
  };
  // Descending gives b and e (50), d (30), a and c (5). Ascending turns the scores round but not
  // the ties: a, c, d, b, e. Simply reversing the first list would give "cadeb", which is wrong.
  EXPECT_EQ(names({{"order", "-score"}}), "bedac");
  EXPECT_EQ(names({{"order", "score"}}), "acdbe");
  // The limit applies after sorting: the best three are b, e and d, whereas the first three saved
  // would be a, b and c.
  EXPECT_EQ(names({{"order", "-score"}, {"limit", 3}}), "bed");
  EXPECT_EQ(names(whereEq("score", 5)), "ac");
  EXPECT_EQ(names(whereEq("name", "d")), "d");
}

TEST_P(Records, EqualScoresStandInTheOrderTheyWereReached) {
  auto server = start();
  const int p = server->port();
  // This record is created first, so a tie broken by age of record would put it on top. The test
  // expects the opposite, because "first" has its 10 points earlier.
  auto early = post(p, "/classes/HiScore", record("early", 5));
  ASSERT_EQ(post(p, "/classes/HiScore", record("first", 10)).status, 201);
  // The older record reaches the same score later (a clock second on), and
  // a change of name alone does not move "first" behind it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  json raise = record("early", 10);
  // The key stays in this object, so the rename below can send it again with the score still at
  // 10.
  raise["writeKey"] = early.json()["writeKey"];
  ASSERT_EQ(
      call(p, "PUT", "/classes/HiScore/" + early.json()["objectId"].get<std::string>(), raise.dump()).status,
      200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  raise["name"] = "early2";
  ASSERT_EQ(
      call(p, "PUT", "/classes/HiScore/" + early.json()["objectId"].get<std::string>(), raise.dump()).status,
      200);
  auto r = post(p, "/classes/HiScore/query", {{"order", "-score"}});
  // Still two rows: both updates went to the existing record.
  ASSERT_EQ(r.json()["results"].size(), 2u);
  EXPECT_EQ(r.json()["results"][0]["name"], "first");
  EXPECT_EQ(r.json()["results"][1]["name"], "early2");
}

TEST_P(Records, OtherClassesFieldsAndConditionsAreRefused) {
  auto server = start();
  const int p = server->port();
  struct Case {
    std::string path;
    json body;
    int status;
    std::string code;
  };
  // Each entry names the code it must get, so a refusal for another reason fails too. A score sent
  // as the text "1" is bad_value, while the numbers -1, 1.5 and 1e12 are bad_score. Limits 0 and
  // 101 are both refused. The long name has 13 letters, and the class "hiscore" differs from the
  // real one only in case.
  const std::vector<Case> cases = {
      {"/classes/Users/query", json::object(), 404, "unknown_class"},
      {"/classes/hiscore", record("a", 1), 404, "unknown_class"},
      {"/classes/HiScore/query", whereEq("password", "x"), 400, "unknown_field"},
      {"/classes/HiScore/query", whereEq("score", 1, whereEq("name", "a")), 400, "bad_value"},
      {"/classes/HiScore/query", whereEq("name", json::parse(R"({"$ne": "a"})")), 400, "bad_value"},
      {"/classes/HiScore/query", {{"order", "-password"}}, 400, "unknown_field"},
      {"/classes/HiScore/query", {{"order", "score; DROP TABLE users"}}, 400, "unknown_field"},
      {"/classes/HiScore/query", {{"limit", 0}}, 400, "bad_value"},
      {"/classes/HiScore/query", {{"limit", 101}}, 400, "bad_value"},
      {"/classes/HiScore/query", {{"skip", 3}}, 400, "unknown_field"},
      {"/classes/HiScore", {{"name", "a"}, {"score", 1}, {"cheat", 1}}, 400, "unknown_field"},
      {"/classes/HiScore", {{"name", "a"}, {"score", "1"}}, 400, "bad_value"},
      {"/classes/HiScore", {{"name", "a"}, {"score", 1}, {"objectId", "mine"}}, 400, "unknown_field"},
      {"/classes/HiScore", {{"score", 1}}, 400, "bad_value"},
      // Names the game would have cleaned, and scores no run can earn.
      {"/classes/HiScore", record("", 1), 400, "bad_name"},
      {"/classes/HiScore", record(" ひかり", 1), 400, "bad_name"},
      {"/classes/HiScore", record("a\u200bb", 1), 400, "bad_name"},
      {"/classes/HiScore", record("a\nb", 1), 400, "bad_name"},
      {"/classes/HiScore", record("abcdefghijklm", 1), 400, "bad_name"},
      {"/classes/HiScore", record("a", -1), 400, "bad_score"},
      {"/classes/HiScore", record("a", 1.5), 400, "bad_score"},
      {"/classes/HiScore", record("a", 1e12), 400, "bad_score"},
  };
  for (const auto& c : cases) {
    // The cases share one server. Since they are all refused, none leaves a record that could
    // disturb the search for names further down.
    auto r = post(p, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.dump();
    EXPECT_EQ(r.code(), c.code) << c.path << " " << c.body.dump();
    EXPECT_TRUE(r.json().contains("error")) << "every refusal carries a message";
  }
  // Names that look like SQL are stored and found as plain text.
  const std::string sly = "x' OR '1'='1";
  // If this name were pasted into the query as SQL, its OR part would be true for every row. The
  // second record is there to reveal that: the search must return one row, not two.
  ASSERT_EQ(post(p, "/classes/HiScore", record(sly, 3)).status, 201);
  ASSERT_EQ(post(p, "/classes/HiScore", record("other", 4)).status, 201);
  auto r = post(p, "/classes/HiScore/query", whereEq("name", sly));
  ASSERT_EQ(r.json()["results"].size(), 1u);
  EXPECT_EQ(r.json()["results"][0]["name"], sly);
}

// Runs each test once per storage. The PostgreSQL round skips itself when the fixture gets no
// database.
INSTANTIATE_TEST_SUITE_P(Storage, Records, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
