// Accounts through real HTTP against a real server, on each storage backend.
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

json creds(const std::string& name, const std::string& pw) { return {{"username", name}, {"password", pw}}; }

// Any answer but 200 becomes an empty string, so tests read empty() as a refused login.
std::string logIn(int port, const std::string& name, const std::string& pw) {
  auto r = post(port, "/login", creds(name, pw));
  return r.status == 200 ? r.json()["sessionToken"].get<std::string>() : "";
}

// Each test below runs once per storage backend, through the instantiation at the end, so none may
// rely on what only one database does.
class Accounts : public BackendSuite {};

TEST_P(Accounts, SignUpLogInCurrentUserLogOut) {
  auto server = start();
  const int p = server->port();
  auto signed_ = post(p, "/users", creds("Hikari", "hoshi-123"));
  ASSERT_EQ(signed_.status, 201) << signed_.body;
  EXPECT_EQ(signed_.json()["username"], "Hikari");
  // Signing up hands out no session: the player logs in separately.
  EXPECT_FALSE(signed_.json().contains("sessionToken"));

  // Logs in with a lower-case spelling: the name is matched without regard to case, while the
  // answer below keeps the spelling from sign-up.
  const std::string token = logIn(p, "hikari", "hoshi-123");
  ASSERT_EQ(token.size(), 64u);
  auto me = call(p, "GET", "/users/me", "", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json()["username"], "Hikari");  // the name as it was signed up

  EXPECT_EQ(post(p, "/logout", json::object(), token).status, 200);
  // Logging out ends the session on the server, so the same token is refused from then on, even
  // for a second logout.
  EXPECT_EQ(call(p, "GET", "/users/me", "", token).status, 401);
  EXPECT_EQ(post(p, "/logout", json::object(), token).status, 401);
  EXPECT_EQ(call(p, "GET", "/users/me").status, 401);
}

TEST_P(Accounts, NameTakenInAnyLetterCase) {
  auto server = start();
  const int p = server->port();
  ASSERT_EQ(post(p, "/users", creds("Sakura", "a")).status, 201);
  // The exact spelling is in the list too, so plain duplicates and case variants must give the
  // same error.
  for (const char* other : {"Sakura", "sakura", "SAKURA", "sAkUrA"}) {
    auto r = post(p, "/users", creds(other, "b"));
    EXPECT_EQ(r.status, 409) << other;
    EXPECT_EQ(r.code(), "name_taken") << other;
  }
  // The first owner's password still opens it, the latecomers' does not.
  EXPECT_FALSE(logIn(p, "SAKURA", "a").empty());
  // Shows that a refused sign-up leaves the stored password as it was.
  EXPECT_TRUE(logIn(p, "sakura", "b").empty());
}

TEST_P(Accounts, UnknownUserAndWrongPasswordGetTheSameAnswer) {
  auto server = start();
  const int p = server->port();
  ASSERT_EQ(post(p, "/users", creds("Kaze", "right")).status, 201);
  auto unknown = post(p, "/login", creds("Nobody", "right"));
  auto wrong = post(p, "/login", creds("Kaze", "wrong"));
  EXPECT_EQ(unknown.status, 401);
  EXPECT_EQ(unknown.status, wrong.status);
  // The whole body is compared, not just the status, because any difference would tell a caller
  // which names exist.
  EXPECT_EQ(unknown.body, wrong.body);
}

TEST_P(Accounts, ForgedExpiredAndRevokedTokensAreRefusedAlsoAfterRestart) {
  auto server = start();
  int p = server->port();
  ASSERT_EQ(post(p, "/users", creds("Tsuki", "pw")).status, 201);
  const std::string kept = logIn(p, "Tsuki", "pw");
  // A second session for the same player. Revoking it must leave the first one working, which is
  // checked after the restart.
  const std::string revoked = logIn(p, "Tsuki", "pw");
  ASSERT_FALSE(kept.empty());
  ASSERT_NE(kept, revoked);
  ASSERT_EQ(post(p, "/logout", json::object(), revoked).status, 200);

  // Has the length of a real token and only hex digits, so its form alone does not give it away.
  const std::string forged(64, 'a');
  std::string altered = kept;
  // Picks a digit that surely differs: a final 0 becomes 1, anything else becomes 0.
  altered.back() = altered.back() == '0' ? '1' : '0';  // one hex digit off
  for (const std::string& bad : {forged, std::string("not-a-token"), altered})
    EXPECT_EQ(call(p, "GET", "/users/me", "", bad).status, 401) << bad;

  server->stop();
  server = start();
  // The port is asked for again, as the new server need not get the old one.
  p = server->port();
  EXPECT_EQ(call(p, "GET", "/users/me", "", kept).status, 200) << "a live session survives a restart";
  EXPECT_EQ(call(p, "GET", "/users/me", "", revoked).status, 401) << "a revoked one stays revoked";
  server->stop();

  // Sessions of one second: the token works, then no longer.
  auto extra = relaxedLimits();
  // Appended to the relaxed limits, so that only the session length differs from them.
  extra.insert(extra.end(), {"--session-seconds", "1"});
  server = start(extra);
  p = server->port();
  const std::string brief = logIn(p, "Tsuki", "pw");
  ASSERT_FALSE(brief.empty());
  // More than a second beyond the lifetime, so the check does not hang on how fractions of a
  // second are rounded.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(call(p, "GET", "/users/me", "", brief).status, 401);
  server->stop();
  // Started with the same arguments: an expired session must not come back to life with a restart.
  server = start(extra);
  EXPECT_EQ(call(server->port(), "GET", "/users/me", "", brief).status, 401);
}

TEST_P(Accounts, SignUpRefusesBadNamesAndPasswords) {
  auto server = start();
  const int p = server->port();
  struct Case {
    json body;
    std::string code;
  };
  // The lengths 33 and 129 are one past the limits of 32 and 128. U+3000 is the full-width space,
  // so a name made only of those counts as blank. A wrong type and a missing field share one code,
  // while an extra field has its own.
  const std::vector<Case> cases = {
      {creds("", "pw"), "name_invalid"},
      {creds("   ", "pw"), "name_invalid"},
      {creds("\u3000\u3000", "pw"), "name_invalid"},
      {creds("tab\tname", "pw"), "name_invalid"},
      {creds(std::string(33, 'x'), "pw"), "name_invalid"},
      {creds("ok", ""), "password_invalid"},
      {creds("ok", std::string(129, 'p')), "password_invalid"},
      {{{"username", 5}, {"password", "pw"}}, "bad_value"},
      {{{"username", "ok"}}, "bad_value"},
      {{{"username", "ok"}, {"password", "pw"}, {"admin", true}}, "unknown_field"},
  };
  for (const auto& c : cases) {
    auto r = post(p, "/users", c.body);
    EXPECT_EQ(r.status, 400) << c.body.dump();
    EXPECT_EQ(r.code(), c.code) << c.body.dump();
  }
  // Japanese names count characters, not bytes: 32 kana fit.
  std::string kana;
  // Each kana takes 3 bytes in UTF-8, so this name has 96 bytes but 32 characters; a limit on
  // bytes would refuse it.
  for (int i = 0; i < 32; ++i) kana += "あ";
  EXPECT_EQ(post(p, "/users", creds(kana, "pw")).status, 201);
  EXPECT_EQ(post(p, "/users", creds(kana + "あ", "pw")).code(), "name_invalid");
  // And passwords too: 128 kana are accepted (384 bytes), 129 are not.
  std::string longPw;
  for (int i = 0; i < 128; ++i) longPw += "ぱ";
  EXPECT_EQ(post(p, "/users", creds("kana-pw", longPw)).status, 201);
  // A new user name, so that only the password can be the reason for the refusal.
  EXPECT_EQ(post(p, "/users", creds("kana-pw2", longPw + "ぱ")).code(), "password_invalid");
}

INSTANTIATE_TEST_SUITE_P(Storage, Accounts, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
