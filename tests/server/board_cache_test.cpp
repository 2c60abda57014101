// The contract a socket thread's own copy of a kept answer rests on: while
// the cache's epoch stays where find gave the answer, find keeps giving that
// answer until the time it named, and every change that can end an answer
// moves the epoch.
#include "server/board_cache.h"

#include <gtest/gtest.h>

#include <functional>

namespace qtest {
namespace {

using namespace std::chrono_literals;
using qserver::BoardCache;

TEST(BoardCache, AKeptAnswerHoldsUntilItsTimeOrTheEpochMoves) {
  auto storage = qserver::openStorage(":memory:", 1);
  const auto t0 = BoardCache::Clock::now();
  // Refresh 50 ms, no answer older than 200 ms: the refresh ends this one first.
  BoardCache cache(*storage, 50ms, 200ms);
  cache.keep("top", cache.stamp(t0), "answer", t0 + 10ms);
  const auto kept = cache.findKept("top", t0 + 20ms);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->body, "answer");
  EXPECT_EQ(kept->epoch, cache.epoch());
  EXPECT_EQ(kept->goodUntil, t0 + 50ms);
  EXPECT_EQ(cache.find("top", kept->goodUntil - 1ms), "answer");
  EXPECT_FALSE(cache.find("top", kept->goodUntil));

  // Each change that can end an answer moves the epoch.
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a write here", [&] { cache.changed(); }},
      {"a look at the database's count", [&] { cache.stamp(t0 + 60ms); }},
      {"another answer kept", [&] { cache.keep("other", cache.stamp(t0 + 60ms), "x", t0 + 60ms); }},
  };
  for (const auto& c : changes) {
    const uint64_t before = cache.epoch();
    c.make();
    EXPECT_NE(cache.epoch(), before) << c.what;
  }
  EXPECT_FALSE(cache.findKept("top", t0 + 60ms)) << "written here since it was kept";

  // Looked at often, kept long: the answer's own age ends it first.
  BoardCache aging(*storage, 1s, 100ms);
  aging.keep("top", aging.stamp(t0), "answer", t0);
  const auto old = aging.findKept("top", t0 + 10ms);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->goodUntil, t0 + 100ms);
  EXPECT_FALSE(aging.find("top", old->goodUntil));
}

}  // namespace
}  // namespace qtest
