// The block pool hands out distinct, aligned blocks of the size asked for, takes
// them back, and serves containers and shared pointers through its allocator.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "../target_skips.h"

namespace {

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndNeverOverlap) {
  // Sizes across the small and large classes and past the largest one (the heap).
  const std::vector<std::size_t> sizes{1,   15,   16,   17,   48,   100,   255,
                                       512, 1000, 1024, 1025, 4000, 65536, 70000};
  std::vector<std::pair<unsigned char*, std::size_t>> live;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t n : sizes) {
      auto* p = static_cast<unsigned char*>(qv::poolAllocate(n));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << n;
      std::memset(p, static_cast<int>(n & 0xFF), n);
      live.emplace_back(p, n);
    }
    // Free every other block so later rounds take reused ones.
    for (std::size_t i = live.size(); i-- > 0;) {
      if (i % 2 == 0) continue;
      qv::poolFree(live[i].first, live[i].second);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::sort(live.begin(), live.end());
  for (std::size_t i = 0; i + 1 < live.size(); ++i)
    EXPECT_LE(live[i].first + live[i].second, live[i + 1].first) << "blocks overlap";
  for (auto [p, n] : live) {
    // Every block still holds what was written into it: no other block shared its bytes.
    EXPECT_EQ(std::count(p, p + n, static_cast<unsigned char>(n & 0xFF)), static_cast<long>(n));
    qv::poolFree(p, n);
  }
}

TEST(BlockPool, ServesVectorsAndSharedPointers) {
  qv::PoolVector<int> v;
  for (int i = 0; i < 1000; ++i) v.push_back(i);  // grows through several classes, then the heap
  EXPECT_EQ(v[999], 999);
  qv::PoolVector<int> copy(v.begin(), v.begin() + 10);
  v.clear();
  v.shrink_to_fit();
  EXPECT_EQ(copy.back(), 9);
  auto shared = std::allocate_shared<std::pair<int, double>>(qv::PoolAllocator<int>(), 3, 4.5);
  std::weak_ptr<std::pair<int, double>> weak = shared;
  EXPECT_EQ(shared->first, 3);
  shared.reset();
  EXPECT_TRUE(weak.expired());
}

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_POOL_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_POOL_BYPASSED 1
#endif
#endif

// Chunks the heap hands a fresh thread while `work` runs on it.
template <class Work>
std::size_t chunksTakenBy(Work work) {
  std::size_t taken = 0;
  std::thread t([&] {
    const std::size_t before = qv::poolChunks();
    work();
    taken = qv::poolChunks() - before;
  });
  t.join();
  return taken;
}

TEST(BlockPool, SizesFirstUsedLateAndCrowdsTakeFewChunks) {
  QV_SKIP_IN_BROWSER("threads");
#ifdef QV_TEST_POOL_BYPASSED
  GTEST_SKIP() << "sanitizer builds use the heap directly";
#else
  // One block of every size: all come from the thread's first room.
  EXPECT_EQ(chunksTakenBy([] {
              for (std::size_t n = 16; n <= 1024; n += 16) qv::poolFree(qv::poolAllocate(n), n);
              for (std::size_t n = 2048; n <= 65536; n *= 2) qv::poolFree(qv::poolAllocate(n), n);
            }),
            1u);
  // Four megabytes of one size: chunks grow with the class, so a handful serve
  // it (one chunk per 16 KiB would be hundreds), and every block is its own.
  std::vector<unsigned char*> blocks;
  const std::size_t taken = chunksTakenBy([&] {
    for (int i = 0; i < 90000; ++i) {
      auto* p = static_cast<unsigned char*>(qv::poolAllocate(48));
      std::memset(p, i & 0xFF, 48);
      blocks.push_back(p);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
      ASSERT_EQ(blocks[i][47], static_cast<unsigned char>(i & 0xFF)) << i;
    for (auto* p : blocks) qv::poolFree(p, 48);
    // Freed blocks serve again: the same crowd once more takes nothing new.
    for (auto*& p : blocks) p = static_cast<unsigned char*>(qv::poolAllocate(48));
    for (auto* p : blocks) qv::poolFree(p, 48);
  });
  EXPECT_LE(taken, 6u);
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end()) << "a block was handed out twice";
#endif
}

}  // namespace
