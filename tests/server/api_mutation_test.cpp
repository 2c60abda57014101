// Bodies mangled at random never crash the service or make it answer 500:
// every outside input ends in a success or a clear 4xx. In-process, so that
// thousands of cases run in a moment.
#include <gtest/gtest.h>

#include <random>

#include "server/api.h"
#include "server/credentials.h"
#include "server/storage.h"
#include "tests/server/test_databases.h"

namespace qtest {
namespace {

// Takes its own copy of the text and makes one to four edits, each an insertion, a deletion or an
// overwritten byte. An edit can leave the text as it was, so some cases may still carry the intact
// seed. The generator comes in by reference, so each call continues one shared sequence.
std::string mutate(std::string s, std::mt19937& rng) {
  static const std::string kPieces[] = {
      "{",    "}",           "[",          "]",          "\"",   ":",           ",",
      "null", "1e999",       "-0",         "\\u0000",    "\xff", "\xe3\x80",    "99999999999999999999",
      "true", "{\"where\":", "\"-score\"", "\"limit\":", "1.5",  "\"objectId\""};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    // The position may equal the length: for a text of 3 bytes it runs from 0 to 3, and 3 inserts
    // at the end. The other two edits have no byte there and skip it.
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 3) {
      case 0:
        s.insert(at, kPieces[rng() % std::size(kPieces)]);
        break;
      case 1:
        if (!s.empty() && at < s.size()) s.erase(at, 1 + rng() % 3);
        break;
      default:
        if (at < s.size()) s[at] = static_cast<char>(rng() % 256);
    }
  }
  return s;
}

TEST(ApiMutation, MangledBodiesGetAnAnswerButNeverA500) {
  ASSERT_TRUE(qserver::initCredentials());
  TempDir dir;
  auto storage = qserver::openStorage(dir.path() + "/api.db", 2);
  qserver::ApiLimits limits;
  limits.authPerMinutePerClient = limits.authBurstPerClient = 1e9;
  limits.authPerMinutePerName = limits.authBurstPerName = 1e9;
  limits.writesPerMinutePerClient = limits.writeBurstPerClient = 1e9;
  qserver::Api api(*storage, limits);

  struct Seed {
    const char* method;
    const char* path;
    const char* body;
    int rounds;  // sign-up and log-in hash a password each time: fewer of those
  };
  const Seed seeds[] = {
      {"POST", "/classes/HiScore/query", R"({"where":{"objectId":"abc"},"order":"-score","limit":30})", 3000},
      {"POST", "/classes/HiScore", R"({"name":"名無し","score":120})", 1500},
      {"PUT", "/classes/HiScore/abc", R"({"writeKey":"00","name":"a","score":1})", 1500},
      {"POST", "/users", R"({"username":"mut","password":"pw"})", 60},
      {"POST", "/login", R"({"username":"mut","password":"pw"})", 60},
  };
  // The fixed seed gives the same cases on each run, so a failure can be repeated as long as the
  // seeds, the rounds and the order of draws stay the same.
  std::mt19937 rng(20261224);
  for (const Seed& s : seeds) {
    for (int i = 0; i < s.rounds; ++i) {
      qserver::ApiRequest req{s.method, s.path, "", "127.0.0.1", mutate(s.body, rng)};
      // Round 0 mangles path and token along with the body. After that the path changes at
      // multiples of 7, the token at multiples of 11, and both at multiples of 77.
      if (i % 7 == 0) req.path = mutate(req.path, rng);
      if (i % 11 == 0) req.authorization = "Bearer " + mutate(std::string(64, 'a'), rng);
      const qserver::ApiResponse r = api.handle(req);
      ASSERT_NE(r.status, 500) << req.method << " " << req.path << " " << req.body << " -> " << r.body;
      ASSERT_FALSE(r.body.empty());
    }
  }
}

}  // namespace
}  // namespace qtest
