// Per-address limits count by the client: the peer, or behind a trusted proxy
// the address that proxy forwarded. Updates of one record are limited whatever
// address they come from.
#include "server/client_address.h"

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

using nlohmann::json;

// Calls clientAddress directly, with no server running. The rows expect the header to count only
// when the peer is trusted; the hops are then read from the right, past trusted ones, to the first
// that is not.
TEST(ClientAddress, ForwardedOnlyByATrustedPeerAndOnlyItsRightmostUntrustedHop) {
  struct Case {
    std::string peer;
    // One element per header field, and a field may itself hold several hops split by commas. The
    // views point at string literals; a row built from temporary strings would dangle.
    std::vector<std::string_view> forwarded;
    std::vector<std::string> trusted;
    std::string client;
  };
  const std::vector<Case> cases = {
      {"10.1.1.1", {"203.0.113.5"}, {}, "10.1.1.1"},             // no proxy trusted
      {"10.1.1.1", {"203.0.113.5"}, {"127.0.0.1"}, "10.1.1.1"},  // not from the proxy
      {"127.0.0.1", {"203.0.113.5"}, {"127.0.0.1"}, "203.0.113.5"},
      {"127.0.0.1",
       {"198.51.100.1, 203.0.113.5"},
       {"127.0.0.1"},
       "203.0.113.5"},  // the left is the client's say
      {"127.0.0.1", {"198.51.100.1,203.0.113.5, 10.0.0.2"}, {"127.0.0.1", "10.0.0.2"}, "203.0.113.5"},
      {"127.0.0.1", {"198.51.100.1", "203.0.113.5"}, {"127.0.0.1"}, "203.0.113.5"},  // two fields, in order
      {"::ffff:127.0.0.1", {"203.0.113.5"}, {"127.0.0.1"}, "203.0.113.5"},
      {"127.0.0.1", {"203.0.113.5:4711"}, {"127.0.0.1"}, "203.0.113.5"},
      {"127.0.0.1", {"[2001:DB8::0:1]:443"}, {"127.0.0.1"}, "2001:db8::1"},
      {"127.0.0.1", {"203.0.113.5, unknown"}, {"127.0.0.1"}, "127.0.0.1"},  // unreadable: the proxy's own
      {"127.0.0.1", {}, {"127.0.0.1"}, "127.0.0.1"},
      {"127.0.0.1", {"127.0.0.1"}, {"127.0.0.1"}, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    // Names the failing row. The bar after each field tells two header fields apart from one field
    // with a comma.
    std::string shown = c.peer + " <";
    for (auto f : c.forwarded) shown += std::string(f) + "|";
    EXPECT_EQ(qserver::clientAddress(c.peer, c.forwarded, c.trusted), c.client) << shown;
  }
}

class PerAddressLimits : public ::testing::Test {
 protected:
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra) {
    // Lets a save with just a name and a score pass, so a refusal in these tests comes from a
    // limit.
    extra.push_back("--trust-scores");
    return std::make_unique<ServerProcess>(dir_.path() + "/server.db", extra);
  }
  static int save(int port, const std::string& forwardedFor) {
    const std::string body = json{{"name", "a"}, {"score", 1}}.dump();
    // An empty argument sends no header at all, which leaves the server only the peer's address to
    // count by.
    if (forwardedFor.empty()) return call(port, "POST", "/classes/HiScore", body).status;
    return callWithHeaders(port, "POST", "/classes/HiScore", body, {{"X-Forwarded-For", forwardedFor}})
        .status;
  }
  TempDir dir_;
};

TEST_F(PerAddressLimits, BehindATrustedProxyEachClientHasItsOwnBucket) {
  // Two saves pass at once and the third is refused. One token a minute comes back, so the checks
  // rely on running well within that minute.
  const std::vector<std::string> tight = {"--writes-per-minute", "1", "--write-burst", "2"};
  {
    auto extra = tight;
    extra.insert(extra.end(), {"--trusted-proxy", "127.0.0.1"});
    auto server = start(extra);
    const int p = server->port();
    EXPECT_EQ(save(p, "203.0.113.5"), 201);
    EXPECT_EQ(save(p, "203.0.113.5"), 201);
    EXPECT_EQ(save(p, "203.0.113.5"), 429);
    EXPECT_EQ(save(p, "198.51.100.1, 203.0.113.5"), 429) << "a made-up hop on the left changes nothing";
    EXPECT_EQ(save(p, "203.0.113.6"), 201) << "another client behind the proxy";
    EXPECT_EQ(save(p, ""), 201) << "the proxy's own requests";
  }
  {
    // From a peer that is no trusted proxy the header is ignored: one bucket.
    auto extra = tight;
    // The first server is gone before this one opens the same database. Two saves must pass again
    // here, so the counts are expected to start afresh with each server.
    extra.insert(extra.end(), {"--trusted-proxy", "192.0.2.1"});
    auto server = start(extra);
    const int p = server->port();
    EXPECT_EQ(save(p, "203.0.113.5"), 201);
    EXPECT_EQ(save(p, "203.0.113.6"), 201);
    EXPECT_EQ(save(p, "203.0.113.7"), 429);
  }
}

TEST_F(PerAddressLimits, UpdatesOfOneRecordStopAtItsLimitFromAnyAddress) {
  // The address limits are set far out of reach, so a 429 can only come from the record's own
  // burst of 3.
  auto server = start({"--record-writes-per-minute", "1", "--record-write-burst", "3", "--trusted-proxy",
                       "127.0.0.1", "--writes-per-minute", "100000", "--write-burst", "100000"});
  const int p = server->port();
  // Creating a record is expected to leave its update burst whole: three updates still pass
  // afterwards.
  auto create = [&] {
    auto r = post(p, "/classes/HiScore", {{"name", "a"}, {"score", 1}});
    EXPECT_EQ(r.status, 201);
    return std::pair<std::string, std::string>(r.json()["objectId"], r.json()["writeKey"]);
  };
  const auto [id, key] = create();
  const auto [otherId, otherKey] = create();
  // `n` sets both the score and the sender's last octet: update 3 sends score 13 from 203.0.113.3.
  auto update = [&](const std::string& id, const std::string& key, int n) {
    const json body = {{"name", "a"}, {"score", 10 + n}, {"writeKey", key}};
    // Each from its own address: the record's limit is not the address's.
    return callWithHeaders(p, "PUT", "/classes/HiScore/" + id, body.dump(),
                           {{"X-Forwarded-For", "203.0.113." + std::to_string(n)}});
  };
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(update(id, key, n).status, 200) << n;
  for (int n = 4; n <= 5; ++n) {
    auto limited = update(id, key, n);
    EXPECT_EQ(limited.status, 429) << n;
    EXPECT_EQ(limited.code(), "rate_limited");
    EXPECT_FALSE(limited.retryAfter.empty());
  }
  EXPECT_EQ(update(otherId, otherKey, 6).status, 200) << "another record is not held back";
  json query;
  query["where"]["objectId"] = id;
  auto stored = post(p, "/classes/HiScore/query", query);
  // 13 is 10 + 3, from the last accepted update; a refused one that was stored all the same would
  // show as 14 or 15.
  EXPECT_EQ(stored.json()["results"][0]["score"], 13.0) << "the refused updates changed nothing";
}

}  // namespace
}  // namespace qtest
