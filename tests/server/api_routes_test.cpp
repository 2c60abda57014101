// Which operation a request reaches, decided by its method and path alone:
// the edges of the route table (trailing slashes, empty ids, ids that spell
// another route's name, other classes) and the same answer whether a request
// is handled on the caller's thread or through a reply. In-process: no socket.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/api.h"
#include "server/credentials.h"
#include "server/hash_pool.h"
#include "server/storage.h"
#include "tests/server/test_databases.h"

namespace qtest {
namespace {

using nlohmann::json;

// Parses with exceptions off, so a body that is not JSON becomes a discarded value, fails the
// object test and gives "". A JSON object without a code gives "" too, so an empty result alone
// does not prove success; the callers that expect one check the status as well.
std::string codeOf(const qserver::ApiResponse& r) {
  const json j = json::parse(r.body, nullptr, false);
  return j.is_object() ? j.value("code", "") : "";
}

// The database starts empty, so the error code shows which operation was reached: PUT on the id
// abc answers write_key and GET on abc/replay answers no_replay, while a path that fits no route
// answers not_found.
TEST(ApiRoutes, EachPathAndMethodReachesItsOperationOrAClearRefusal) {
  ASSERT_TRUE(qserver::initCredentials());
  TempDir dir;
  // Locals are destroyed in reverse order: the api goes before the storage it was given, and the
  // storage before the directory that holds its database.
  auto storage = qserver::openStorage(dir.path() + "/routes.db", 1);
  qserver::Api api(*storage, qserver::ApiLimits{});
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int status;
    const char* code;  // "" for a success
  };
  // Every row is sent twice to the same api, so a row must leave nothing behind that changes a
  // later answer. A sign-up expecting 201, for example, would get name_taken the second time.
  const Case cases[] = {
      {"GET", "/health", "", 200, ""},
      {"POST", "/health", "", 405, "method"},
      {"GET", "/health/", "", 404, "not_found"},
      {"GET", "health", "", 404, "not_found"},
      {"POST", "//users", "{}", 404, "not_found"},
      {"GET", "/users/me", "", 401, "unauthorized"},
      {"POST", "/users/me", "", 405, "method"},
      {"POST", "/logout", "", 401, "unauthorized"},
      {"GET", "/login", "", 405, "method"},
      {"GET", "/tickets", "", 405, "method"},
      {"POST", "/tickets", "{\"other\":1}", 400, "unknown_field"},
      {"POST", "/classes/HiScore/query", "{}", 200, ""},
      {"GET", "/classes/HiScore/query", "", 405, "method"},
      {"PUT", "/classes/HiScore/query", "{}", 405, "method"},
      {"GET", "/classes/HiScore", "", 405, "method"},
      {"POST", "/classes/HiScore", "{}", 400, "bad_value"},
      {"PUT", "/classes/HiScore/abc", "{\"name\":\"a\",\"score\":1}", 403, "write_key"},
      {"POST", "/classes/HiScore/abc", "{}", 405, "method"},
      // An id that reads like another route's last segment is still an id.
      {"PUT", "/classes/HiScore/replay", "{\"name\":\"a\",\"score\":1}", 403, "write_key"},
      {"GET", "/classes/HiScore/query/replay", "", 404, "no_replay"},
      {"GET", "/classes/HiScore/abc/replay", "", 404, "no_replay"},
      {"PUT", "/classes/HiScore/abc/replay", "{}", 405, "method"},
      {"GET", "/classes/HiScore//replay", "", 404, "not_found"},
      {"PUT", "/classes/HiScore/", "{}", 404, "not_found"},
      {"PUT", "/classes/HiScore/a/b", "{}", 404, "not_found"},
      {"GET", "/classes/HiScore/abc/replay/", "", 404, "not_found"},
      {"POST", "/classes/Users/query", "{}", 404, "unknown_class"},
      {"POST", "/classes/HiScoreX", "{}", 404, "unknown_class"},
      {"POST", "/classes/", "{}", 404, "unknown_class"},
      {"POST", "/classes", "{}", 404, "not_found"},
  };
  for (const Case& c : cases) {
    // The third field carries the authorization; left empty, it makes /users/me and /logout answer
    // 401.
    const qserver::ApiRequest req{c.method, c.path, "", "127.0.0.1", c.body};
    const qserver::ApiResponse direct = api.handle(req);
    EXPECT_EQ(direct.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(codeOf(direct), c.code) << c.method << " " << c.path;
    // Declared inside the loop so that each case starts empty and an earlier reply cannot pass for
    // this one.
    std::optional<qserver::ApiResponse> replied;
    api.handleAsync(req, [&](qserver::ApiResponse r) { replied = std::move(r); });
    // No hash pool is set here, so the callback must have run before handleAsync returned. The
    // assertion also guards the dereferences below.
    ASSERT_TRUE(replied) << "answered at once: " << c.method << " " << c.path;
    EXPECT_EQ(replied->status, direct.status) << c.method << " " << c.path;
    EXPECT_EQ(codeOf(*replied), codeOf(direct)) << c.method << " " << c.path;
  }
  EXPECT_EQ(api.handle({"GET", "/health", "", "127.0.0.1", ""}).body, "{\"status\":\"ok\"}");
}

TEST(ApiRoutes, SignUpAndLogInAnswerTheSameOnTheHashPool) {
  ASSERT_TRUE(qserver::initCredentials());
  TempDir dir;
  auto storage = qserver::openStorage(dir.path() + "/routes.db", 2);
  qserver::Api api(*storage, qserver::ApiLimits{});
  qserver::HashPool pool(1, 4);
  api.setHashPool(&pool);
  // Turns the callback into a plain return value. Waiting on the future keeps the promise, which
  // the callback holds by reference, alive until the answer is set, on whichever thread that
  // happens. A callback that never ran would hang the test here.
  auto viaPool = [&](const char* path, const json& body) {
    std::promise<qserver::ApiResponse> answer;
    api.handleAsync({"POST", path, "", "127.0.0.1", body.dump()},
                    [&](qserver::ApiResponse r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  };
  const json kaze = {{"username", "Kaze"}, {"password", "right"}};
  EXPECT_EQ(viaPool("/users", kaze).status, 201);
  EXPECT_EQ(codeOf(viaPool("/users", kaze)), "name_taken");
  const qserver::ApiResponse in = viaPool("/login", kaze);
  ASSERT_EQ(in.status, 200);
  const std::string token = json::parse(in.body).value("sessionToken", "");
  // Handled directly, not through the pool: a session opened by a pooled login must serve requests
  // on the caller's thread too.
  const qserver::ApiResponse me = api.handle({"GET", "/users/me", "Bearer " + token, "127.0.0.1", ""});
  EXPECT_EQ(me.body, "{\"username\":\"Kaze\"}");
  EXPECT_EQ(codeOf(viaPool("/login", {{"username", "Kaze"}, {"password", "wrong"}})), "bad_login");
}

}  // namespace
}  // namespace qtest
