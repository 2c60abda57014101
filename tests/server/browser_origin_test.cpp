// The browser build's page calls the server from its own origin: only origins
// named with --allow-origin hear CORS answers, and a preflight never reaches the API.
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

// One raw request with an Origin header; the whole answer, headers included.
std::string ask(int port, const std::string& head) {
  RawClient c(port);
  c.send(head + "Host: x\r\nConnection: close\r\n\r\n");
  return c.readAll(5);
}

std::string preflight(int port, const std::string& origin) {
  return ask(port, "OPTIONS /login HTTP/1.1\r\nOrigin: " + origin +
                       "\r\nAccess-Control-Request-Method: POST\r\n"
                       "Access-Control-Request-Headers: content-type, authorization\r\n");
}

class BrowserOrigin : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(BrowserOrigin, OnlyAnAllowedOriginHearsCorsAnswers) {
  ServerProcess server(dir_.path() + "/server.db",
                       {"--allow-origin", "http://127.0.0.1:8080", "--allow-origin", "https://play.example"});
  const int p = server.port();

  const std::string yes = preflight(p, "https://play.example");
  EXPECT_NE(yes.find(" 204 "), std::string::npos) << yes;
  EXPECT_NE(yes.find("Access-Control-Allow-Origin: https://play.example\r\n"), std::string::npos) << yes;
  EXPECT_NE(yes.find("Access-Control-Allow-Headers: Content-Type, Accept, Authorization"), std::string::npos);
  EXPECT_NE(yes.find("Access-Control-Allow-Methods: GET, POST, PUT, DELETE"), std::string::npos);

  // Another origin, or one that only starts like an allowed one, is refused.
  for (const char* other : {"http://evil.example", "http://127.0.0.1:8080.evil.example", "null"}) {
    const std::string no = preflight(p, other);
    EXPECT_NE(no.find(" 403 "), std::string::npos) << other << ": " << no;
    EXPECT_EQ(no.find("Access-Control-Allow-Origin"), std::string::npos) << other;
  }

  // The real call carries the header for its origin only, and says answers vary by origin.
  const std::string allowed = ask(p, "GET /health HTTP/1.1\r\nOrigin: http://127.0.0.1:8080\r\n");
  EXPECT_NE(allowed.find(" 200 "), std::string::npos) << allowed;
  EXPECT_NE(allowed.find("Access-Control-Allow-Origin: http://127.0.0.1:8080\r\n"), std::string::npos);
  EXPECT_NE(allowed.find("Vary: Origin"), std::string::npos);
  const std::string foreign = ask(p, "GET /health HTTP/1.1\r\nOrigin: http://evil.example\r\n");
  EXPECT_NE(foreign.find(" 200 "), std::string::npos);
  EXPECT_EQ(foreign.find("Access-Control-Allow-Origin"), std::string::npos);
}

TEST_F(BrowserOrigin, WithoutTheOptionNoOriginIsAllowedAndBadOriginsAreRefusedAtStart) {
  ServerProcess server(dir_.path() + "/server.db");
  const std::string answer = preflight(server.port(), "http://127.0.0.1:8080");
  EXPECT_NE(answer.find(" 403 "), std::string::npos) << answer;
  EXPECT_EQ(answer.find("Access-Control"), std::string::npos);
  EXPECT_EQ(answer.find("Vary: Origin"), std::string::npos);
  for (const char* bad : {"127.0.0.1:8080", "http://host/path", "http://", "*", "ftp://host"}) {
    const std::string cmd = std::string(QUIVER_SERVER_BIN) + " --allow-origin '" + bad + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0) << bad;
  }
}

}  // namespace
}  // namespace qtest
