// A log-in costs one password check whether or not the name exists, so the
// time of an answer does not tell which names have accounts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/api.h"
#include "server/credentials.h"
#include "server/storage.h"
#include "tests/server/test_databases.h"

namespace qtest {
namespace {

TEST(LogInWork, AnUnknownNameCostsThePasswordCheckOfAWrongPassword) {
  ASSERT_TRUE(qserver::initCredentials());
  TempDir dir;
  auto storage = qserver::openStorage(dir.path() + "/api.db", 1);
  qserver::ApiLimits limits;
  limits.authPerMinutePerClient = limits.authBurstPerClient = 1e9;
  limits.authPerMinutePerName = limits.authBurstPerName = 1e9;
  qserver::Api api(*storage, limits);
  auto send = [&](const char* path, const std::string& name, const std::string& pw) {
    const nlohmann::json body = {{"username", name}, {"password", pw}};
    return api.handle({"POST", path, "", "127.0.0.1", body.dump()}).status;
  };
  ASSERT_EQ(send("/users", "Kaze", "right"), 201);
  struct Case {
    const char* what;
    std::string name, password;
    int status;
  };
  const Case cases[] = {
      {"unknown name", "Nobody", "right", 401},
      {"unknown name, empty password", "Nobody", "", 401},
      {"wrong password", "Kaze", "wrong", 401},
      {"right password", "Kaze", "right", 200},
  };
  for (const Case& c : cases) {
    const uint64_t before = qserver::passwordChecks();
    EXPECT_EQ(send("/login", c.name, c.password), c.status) << c.what;
    EXPECT_EQ(qserver::passwordChecks() - before, 1u) << c.what;
  }
}

}  // namespace
}  // namespace qtest
