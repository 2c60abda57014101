// Account names that read the same are one account, on each storage backend,
// and accounts signed up under the older, letter-case-only rule keep working.
#include <libpq-fe.h>
#include <sqlite3.h>

#include "server/credentials.h"
#include "server/sql_schema.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

json creds(const std::string& name, const std::string& pw) { return {{"username", name}, {"password", pw}}; }

class AccountNames : public BackendSuite {};

TEST_P(AccountNames, NamesThatReadTheSameAreOneAccount) {
  auto server = start();
  const int p = server->port();
  for (const char* taken : {"Sakura", "Caf\u00e9", "Stra\u00dfe", "サクラ"})
    ASSERT_EQ(post(p, "/users", creds(taken, "pw")).status, 201) << taken;
  struct Case {
    const char* name;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"\u0405akura", 409, "name_taken"},                           // Cyrillic capital dze
      {"S\u0430kura", 409, "name_taken"},                           // Cyrillic small a
      {"\uff33\uff41\uff4b\uff55\uff52\uff41", 409, "name_taken"},  // fullwidth
      {"SAKURA", 409, "name_taken"},                                // letter case
      {" Sakura", 409, "name_taken"},                               // spaces at either end
      {"Sakura\u3000", 409, "name_taken"},                          //
      {"\u00a0Sakura", 409, "name_taken"},                          //
      {"Cafe\u0301", 409, "name_taken"},                            // decomposed accent
      {"CAF\u00c9", 409, "name_taken"},                             //
      {"STRASSE", 409, "name_taken"},                               // full case folding
      {"\uff7b\uff78\uff97", 409, "name_taken"},                    // halfwidth katakana
      {"Sa\u200bkura", 400, "name_invalid"},                        // zero-width space
      {"Sak\ufeffura", 400, "name_invalid"},                        // BOM
      {"\u202eSakura", 400, "name_invalid"},                        // bidi override
      {"\u2066Sakura\u2069", 400, "name_invalid"},                  // bidi isolate
      {"Sakura\u200f", 400, "name_invalid"},                        // right-to-left mark
      {"\u200b\u200c", 400, "name_invalid"},                        // nothing visible
      {"Sakura2", 201, ""},                                         // names that differ stay apart
      {"Cafe", 201, ""},                                            //
      {"さくら", 201, ""},                                          //
  };
  for (const Case& c : cases) {
    auto r = post(p, "/users", creds(c.name, "other"));
    EXPECT_EQ(r.status, c.status) << c.name;
    if (*c.code) {
      EXPECT_EQ(r.code(), c.code) << c.name;
    }
  }
  // The owner logs in through any form of the name and sees it as signed up.
  for (const char* form : {"\uff53\uff41\uff4b\uff55\uff52\uff41", "sakura\u200b", " SAKURA "}) {
    auto r = post(p, "/login", creds(form, "pw"));
    ASSERT_EQ(r.status, 200) << form;
    EXPECT_EQ(r.json()["username"], "Sakura") << form;
  }
  EXPECT_EQ(post(p, "/login", creds("\u0405akura", "other")).status, 401) << "the look-alike made no account";
  // A name is kept without the spaces around it.
  auto trimmed = post(p, "/users", creds("\u3000Hoshi ", "pw"));
  ASSERT_EQ(trimmed.status, 201);
  EXPECT_EQ(trimmed.json()["username"], "Hoshi");
}

/// A database as the server left it before look-alike keys: schema version 2,
/// names folded in ASCII letter case only.
struct OldAccount {
  std::string name, password;
};

void seedOldSchema(Backend b, const std::string& db, const std::vector<OldAccount>& accounts) {
  auto oldKey = [](std::string s) {
    for (auto& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::string schema =
      std::string(qserver::sql::kSchemaVersionTable) + ";" +
      (b == Backend::SQLite ? qserver::sql::kSqliteSchemaV1 : qserver::sql::kPostgresSchemaV1) +
      (b == Backend::SQLite ? qserver::sql::kSqliteSchemaV2 : qserver::sql::kPostgresSchemaV2) +
      "INSERT INTO schema_version(version) VALUES (1), (2);";
  const char* insert = "INSERT INTO users(name_key, name, password_hash, created_at) VALUES ($1, $2, $3, 0)";
  if (b == Backend::SQLite) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    for (const auto& a : accounts) {
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(h, insert, -1, &s, nullptr), SQLITE_OK);
      const std::string values[] = {oldKey(a.name), a.name, qserver::hashPassword(a.password)};
      for (int i = 0; i < 3; ++i) sqlite3_bind_text(s, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
      sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return;
  }
  PGconn* c = PQconnectdb(db.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, schema.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
  PQclear(r);
  for (const auto& a : accounts) {
    const std::string values[] = {oldKey(a.name), a.name, qserver::hashPassword(a.password)};
    const char* params[] = {values[0].c_str(), values[1].c_str(), values[2].c_str()};
    r = PQexecParams(c, insert, 3, nullptr, params, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
  }
  PQfinish(c);
}

TEST_P(AccountNames, OldAccountsKeepWorkingUnderTheNewKeys) {
  ASSERT_TRUE(qserver::initCredentials());
  // The second reads like the first under the new rule: the older keeps the
  // name, the later one logs in as before but blocks the name for newcomers.
  const std::vector<OldAccount> old = {
      {"Sakura", "a1"}, {"\u0405akura", "b2"}, {" Yuki", "c3"}, {"\uff32\uff25\uff2e", "d4"}};
  seedOldSchema(GetParam(), db_, old);
  for (int round = 0; round < 2; ++round) {  // the second start finds the keys already moved
    auto server = start();
    const int p = server->port();
    for (const auto& [typed, pw, shown] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SAKURA", "a1", "Sakura"},
             {"\u0405akura", "b2", "\u0405akura"},
             {"\u0405AKURA", "b2", "\u0405akura"},
             {"yuki", "c3", " Yuki"},
             {"ren", "d4", "\uff32\uff25\uff2e"}}) {
      auto r = post(p, "/login", creds(typed, pw));
      ASSERT_EQ(r.status, 200) << typed << " " << r.body;
      EXPECT_EQ(r.json()["username"], shown) << typed;
    }
    for (const char* name : {"sakura", "\u0405akura", "Yuki", "Ren"})
      EXPECT_EQ(post(p, "/users", creds(name, "x")).code(), "name_taken") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, AccountNames, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
