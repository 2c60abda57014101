// Clients that send too much, too slowly, or nonsense get a clear answer and
// the server keeps serving everyone else.
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

class Hardening : public ::testing::Test {
 protected:
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = relaxedLimits()) {
    return std::make_unique<ServerProcess>(dir_.path() + "/server.db", extra);
  }
  static bool healthy(int port) { return call(port, "GET", "/health").status == 200; }
  TempDir dir_;
};

TEST_F(Hardening, BodyOverTheCapIsRefused) {
  auto server = start({"--max-body", "1024"});
  const int p = server->port();
  auto big = post(p, "/users", {{"username", std::string(2000, 'x')}, {"password", "pw"}});
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.code(), "too_large");
  // A chunked body that grows past the cap is cut off too.
  RawClient chunked(p);
  chunked.send("POST /users HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
  for (int i = 0; i < 4; ++i) chunked.send("200\r\n" + std::string(512, 'a') + "\r\n");
  EXPECT_NE(chunked.readAll(8).find(" 413 "), std::string::npos);
  EXPECT_TRUE(healthy(p));
}

TEST_F(Hardening, SlowClientTimesOutWhileOthersAreServed) {
  auto server = start({"--read-timeout", "2"});
  const int p = server->port();
  RawClient slow(p);
  const std::string request = "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
  std::thread trickle([&] {
    for (char c : request) {
      if (!slow.send(std::string(1, c))) return;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(healthy(p)) << "served while the slow client trickles";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Generous waits: the answers come as the deadline passes, and a loaded or
  // sanitized server may be late to send them; the wait ends at the close.
  const std::string answer = slow.readAll(10);
  trickle.join();
  EXPECT_NE(answer.find(" 408 "), std::string::npos) << answer;
  EXPECT_TRUE(healthy(p));

  // A body that stops half way is cut off by its own deadline.
  RawClient stalled(p);
  stalled.send("POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"user");
  EXPECT_NE(stalled.readAll(10).find(" 408 "), std::string::npos);
}

TEST_F(Hardening, MalformedRequestsGetAClearError) {
  auto server = start();
  const int p = server->port();
  struct Case {
    std::string method, path, body;
    int status;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"POST", "/users", "{\"username\": \"a\", ", 400, "bad_json"},
      {"POST", "/users", "[1, 2]", 400, "bad_json"},
      {"POST", "/users", "\"\xff\xfe\"", 400, "bad_json"},
      {"POST", "/login", "{\"username\":\"a\",\"password\":\"b\",\"remember\":1}", 400, "unknown_field"},
      {"GET", "/users", "", 405, "method"},
      {"GET", "/nothing", "", 404, "not_found"},
  };
  for (const auto& c : cases) {
    auto r = call(p, c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(r.code(), c.code) << c.path << " " << c.body;
  }
  RawClient garbage(p);
  garbage.send("HELLO?\r\n\r\n");
  EXPECT_NE(garbage.readAll(2).find(" 400 "), std::string::npos);
  RawClient hugeHeader(p);
  hugeHeader.send("GET /health HTTP/1.1\r\nX-Pad: " + std::string(20000, 'a') + "\r\n\r\n");
  EXPECT_NE(hugeHeader.readAll(2).find(" 431 "), std::string::npos);
  EXPECT_TRUE(healthy(p));
}

TEST_F(Hardening, RateLimitsAnswer429AndRecover) {
  // Per client: a burst of 3, then one attempt every 3 s (slow enough that the
  // hashing of the first three never earns a fourth, however busy the machine).
  {
    auto server = start({"--auth-per-minute", "20", "--auth-burst", "3", "--name-burst", "100"});
    const int p = server->port();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(post(p, "/login", {{"username", "u" + std::to_string(i)}, {"password", "x"}}).status, 401);
    auto limited = post(p, "/users", {{"username", "fresh"}, {"password", "x"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.code(), "rate_limited");
    EXPECT_FALSE(limited.retryAfter.empty());
    EXPECT_TRUE(healthy(p)) << "other requests are not limited";
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    EXPECT_EQ(post(p, "/users", {{"username", "fresh"}, {"password", "x"}}).status, 201);
  }
  // Per name and address: guessing one account's password from here is slowed.
  {
    auto server = start({"--login-failures-per-minute", "20", "--login-failure-burst", "2"});
    const int p = server->port();
    ASSERT_EQ(post(p, "/users", {{"username", "target"}, {"password", "secret"}}).status, 201);
    EXPECT_EQ(post(p, "/login", {{"username", "TARGET"}, {"password", "g1"}}).status, 401);
    EXPECT_EQ(post(p, "/login", {{"username", "target"}, {"password", "g2"}}).status, 401);
    EXPECT_EQ(post(p, "/login", {{"username", "target"}, {"password", "secret"}}).status, 429);
    EXPECT_EQ(post(p, "/users", {{"username", "bystander"}, {"password", "x"}}).status, 201);
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    EXPECT_EQ(post(p, "/login", {{"username", "target"}, {"password", "secret"}}).status, 200);
  }
}

TEST_F(Hardening, RecordSavesPerClientAreLimitedToo) {
  auto server = start({"--writes-per-minute", "20", "--write-burst", "3", "--trust-scores"});
  const int p = server->port();
  const json record = {{"name", "a"}, {"score", 1}};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(post(p, "/classes/HiScore", record).status, 201);
  auto limited = post(p, "/classes/HiScore", record);
  EXPECT_EQ(limited.status, 429);
  EXPECT_FALSE(limited.retryAfter.empty());
  EXPECT_EQ(post(p, "/classes/HiScore/query", json::object()).status, 200)
      << "reading the board is not limited";
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(post(p, "/classes/HiScore", record).status, 201);
}

TEST_F(Hardening, ConnectionsOverTheCapAreTurnedAway) {
  // The idle sockets must outlast the wait for the refusal.
  auto server = start({"--max-connections", "2", "--first-byte-timeout", "30"});
  const int p = server->port();
  RawClient a(p), b(p);
  // The two idle sockets count once the server has accepted them.
  HttpReply refused;
  for (int i = 0; i < 50 && refused.status != 503; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    refused = call(p, "GET", "/health");
  }
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.code(), "busy");
  a.send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_NE(a.readAll(2).find(" 200 "), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(healthy(p));
}

}  // namespace
}  // namespace qtest
