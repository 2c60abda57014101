#include "engine/core/block_pool.h"

#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_POOL_BYPASS 1
#endif
#endif

namespace qv {
namespace {

// Small blocks come in steps of 16 bytes up to 1 KiB; bigger ones (the lists
// of a crowded scene) in powers of two up to 64 KiB; anything past that goes
// to the heap.
constexpr std::size_t kGrain = 16;  // block sizes are multiples of this (and so aligned to it)
constexpr std::size_t kSmallest = 1024;
constexpr std::size_t kLargest = 64 * 1024;
constexpr std::size_t kSmallClasses = kSmallest / kGrain;
constexpr std::size_t kClasses = kSmallClasses + 6;  // 2, 4, 8, 16, 32 and 64 KiB
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Chunks live as long as the process; the list keeps them reachable for leak checkers.
std::mutex g_chunksMutex;
std::vector<void*>& chunks() {
  static auto* list = new std::vector<void*>();
  return *list;
}

thread_local FreeBlock* t_free[kClasses] = {};

std::size_t classOf(std::size_t n) {
  if (n <= kSmallest) return n == 0 ? 0 : (n - 1) / kGrain;
  std::size_t cls = kSmallClasses;
  for (std::size_t size = 2 * kSmallest; size < n; size *= 2) ++cls;
  return cls;
}

std::size_t sizeOf(std::size_t cls) {
  return cls < kSmallClasses ? (cls + 1) * kGrain : kSmallest << (cls - kSmallClasses + 1);
}

// Cuts a new chunk into blocks of one class and puts them on its list.
void refill(std::size_t cls) {
  const std::size_t size = sizeOf(cls);
  const std::size_t least = cls < kSmallClasses ? 8 : 2;
  const std::size_t count = kChunkBytes / size < least ? least : kChunkBytes / size;
  auto* chunk = static_cast<unsigned char*>(::operator new(size* count));
  {
    std::lock_guard<std::mutex> lock(g_chunksMutex);
    chunks().push_back(chunk);
  }
  FreeBlock* head = t_free[cls];
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
    b->next = head;
    head = b;
  }
  t_free[cls] = head;
}

}  // namespace

void* poolAllocate(std::size_t n) {
#ifdef QV_POOL_BYPASS
  return ::operator new(n);
#else
  if (n > kLargest) return ::operator new(n);
  const std::size_t cls = classOf(n);
  if (!t_free[cls]) refill(cls);
  FreeBlock* b = t_free[cls];
  t_free[cls] = b->next;
  return b;
#endif
}

void poolFree(void* p, std::size_t n) noexcept {
  if (!p) return;
#ifdef QV_POOL_BYPASS
  ::operator delete(p);
#else
  if (n > kLargest) {
    ::operator delete(p);
    return;
  }
  const std::size_t cls = classOf(n);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = t_free[cls];
  t_free[cls] = b;
#endif
}

}  // namespace qv
