// Sockets that are opened and left silent: one address cannot take every
// connection slot, and a silent socket does not keep its slot for long.
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

class ConnectionCaps : public ::testing::Test {
 protected:
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra) {
    return std::make_unique<ServerProcess>(dir_.path() + "/server.db", extra);
  }
  TempDir dir_;
};

TEST_F(ConnectionCaps, HalfOpenConnectionsFromOneAddressLeaveOthersServed) {
  // Long deadlines, so that only the per-address cap can free the slots.
  auto server = start({"--first-byte-timeout", "60", "--read-timeout", "60"});
  const int p = server->port();
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int i = 0; i < 300; ++i) flood.push_back(std::make_unique<RawClient>(p, "127.0.0.2"));
  for (const auto& c : flood) ASSERT_TRUE(c->connected());
  // The server has taken them all in once the flooding address hears "busy".
  HttpReply same;
  for (int i = 0; i < 100 && same.status != 503; ++i) {
    same = callFrom("127.0.0.2", p, "GET", "/health");
    if (same.status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(same.status, 503) << "the flooding address is at its cap";
  EXPECT_EQ(same.code(), "busy");
  for (const char* other : {"127.0.0.3", "127.0.0.4"}) {
    const HttpReply r = callFrom(other, p, "GET", "/health");
    EXPECT_EQ(r.status, 200) << other << " is served while 127.0.0.2 holds 300 sockets";
  }
}

TEST_F(ConnectionCaps, ATrustedProxyIsHeldOnlyByTheTotal) {
  // A proxy carries many players: its connections pass the per-address cap.
  auto server = start({"--first-byte-timeout", "60", "--read-timeout", "60", "--max-connections-per-address",
                       "2", "--trusted-proxy", "127.0.0.5"});
  const int p = server->port();
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(p, "127.0.0.5"));
  for (const auto& c : held) ASSERT_TRUE(c->connected());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(callFrom("127.0.0.5", p, "GET", "/health").status, 200) << "the proxy's fifth connection";
  std::vector<std::unique_ptr<RawClient>> other;
  for (int i = 0; i < 2; ++i) other.push_back(std::make_unique<RawClient>(p, "127.0.0.6"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(callFrom("127.0.0.6", p, "GET", "/health").status, 503) << "any other address keeps its cap";
}

TEST_F(ConnectionCaps, ASilentConnectionIsClosedAtTheFirstByteDeadline) {
  // The header deadline is long: only the first-byte deadline can close these.
  auto server = start({"--first-byte-timeout", "1", "--read-timeout", "60"});
  const int p = server->port();
  RawClient silent(p);
  // Generous: the deadline is 1 s, the header deadline 60 s.
  EXPECT_TRUE(silent.closedByPeer(15)) << "a socket that never sends is closed";
  RawClient kept(p);
  ASSERT_TRUE(kept.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(kept.closedByPeer(15)) << "a kept-alive socket that goes silent is closed too";
  EXPECT_EQ(call(p, "GET", "/health").status, 200);
}

}  // namespace
}  // namespace qtest
