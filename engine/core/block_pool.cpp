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

constexpr std::size_t kGrain = 16;      // block sizes are multiples of this (and so aligned to it)
constexpr std::size_t kLargest = 1024;  // bigger requests go to the heap
constexpr std::size_t kClasses = kLargest / kGrain;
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

std::size_t classOf(std::size_t n) { return n == 0 ? 0 : (n - 1) / kGrain; }

// Cuts a new chunk into blocks of one class and puts them on its list.
void refill(std::size_t cls) {
  const std::size_t size = (cls + 1) * kGrain;
  const std::size_t count = kChunkBytes / size < 8 ? 8 : kChunkBytes / size;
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
