// Callable keeps small captures inside and big ones in a pool block: both must
// copy, move, assign and destroy every capture exactly once, and a copy must
// own its own state.
#include "engine/core/callable.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Counts live instances of itself; its copy can be made to throw.
struct Tracked {
  static inline int live = 0;
  static inline int copies = 0;
  static inline bool throwOnCopy = false;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) {
    if (throwOnCopy) throw std::runtime_error("copy");
    ++live;
    ++copies;
  }
  Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { --live; }
};

// A capture of `Pad` extra bytes beside the tracked value: 0 fits inside, 64 does not.
template <size_t Pad>
struct Capture {
  Tracked t;
  std::array<char, Pad> pad{};
  int calls = 0;
  int operator()(int x) {
    ++calls;  // state of this copy only
    return t.value + x + calls * 1000;
  }
};

template <class C>
class CallableStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::live = 0;
    Tracked::copies = 0;
    Tracked::throwOnCopy = false;
  }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "a capture leaked or was destroyed twice"; }
  static qv::Callable<int(int)> make(int v) { return C{Tracked(v)}; }
};
using Captures = ::testing::Types<Capture<0>, Capture<64>>;
TYPED_TEST_SUITE(CallableStorage, Captures);

TYPED_TEST(CallableStorage, KeepsCapturesWhereTheirSizeSays) {
  const auto f = this->make(1);
  EXPECT_EQ(f.storedInline(), sizeof(TypeParam) <= qv::Callable<int(int)>::kInline);
  EXPECT_EQ(Tracked::live, 1);
}

TYPED_TEST(CallableStorage, CopiesOwnTheirStateAndEveryCaptureDiesOnce) {
  {
    auto a = this->make(5);
    EXPECT_EQ(a(1), 1006);  // first call of a
    auto b = a;             // b copies a's state (one call made)
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(b(1), 2006);
    EXPECT_EQ(a(1), 2006);  // a did not see b's call
    qv::Callable<int(int)> c;
    c = b;  // copy-assign into an empty one
    c = a;  // and over a set one: b's copy in c dies
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(c(0), 3005);
    c = nullptr;
    EXPECT_FALSE(c);
    EXPECT_EQ(Tracked::live, 2);
    a = a;  // self-assignment keeps it
    EXPECT_EQ(a(0), 3005);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TYPED_TEST(CallableStorage, MovesLeaveTheSourceEmptyWithoutCopying) {
  auto a = this->make(7);
  a(0);
  const int copiesBefore = Tracked::copies;
  qv::Callable<int(int)> b(std::move(a));
  EXPECT_FALSE(a);        // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(b(0), 2007);  // the call count moved along
  qv::Callable<int(int)> c = this->make(1);
  c = std::move(b);  // the old target of c dies, b's moves in
  EXPECT_FALSE(b);   // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(c(0), 3007);
  EXPECT_EQ(Tracked::copies, copiesBefore);
  EXPECT_EQ(Tracked::live, 1);
  c = std::move(c);  // self-move keeps it
  EXPECT_EQ(c(0), 4007);
}

TYPED_TEST(CallableStorage, AFailedCopyLeavesBothSidesWhole) {
  auto a = this->make(3);
  qv::Callable<int(int)> b = this->make(4);
  Tracked::throwOnCopy = true;
  EXPECT_THROW(b = a, std::runtime_error);
  Tracked::throwOnCopy = false;
  EXPECT_EQ(a(0), 1003);
  EXPECT_EQ(b(0), 1004);  // the copy failed before b's own target was touched
  EXPECT_EQ(Tracked::live, 2);
}

TEST(Callable, EmptySourcesStayEmpty) {
  std::function<void()> none;
  qv::Callable<void()> fromFunction = none;
  void (*nullPointer)() = nullptr;
  qv::Callable<void()> fromPointer = nullPointer;
  qv::Callable<void()> fromNull = nullptr;
  EXPECT_FALSE(fromFunction);
  EXPECT_FALSE(fromPointer);
  EXPECT_FALSE(fromNull);
  int n = 0;
  std::function<void()> some = [&n] { ++n; };
  qv::Callable<void()> wrapped = some;
  wrapped();
  EXPECT_EQ(n, 1);
}

TEST(Callable, ReplacingItselfFromACopyIsSafe) {
  // A tween calls a copy of its callback, so the callback may overwrite the original.
  qv::Callable<void()> slot;
  auto big = std::make_shared<std::array<char, 100>>();
  int calls = 0;
  slot = [&slot, &calls, big, pad = std::array<char, 64>{}] {
    ++calls;
    slot = [&calls] { calls += 10; };
  };
  EXPECT_FALSE(slot.storedInline());
  auto running = slot;
  running();
  EXPECT_EQ(big.use_count(), 2);  // only the running copy still holds the first capture
  slot();
  EXPECT_EQ(calls, 11);
}

}  // namespace
