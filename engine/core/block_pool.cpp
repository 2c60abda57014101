#include "engine/core/block_pool.h"

#include <algorithm>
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
// Every size cuts its blocks from one stretch of room per thread, so a size
// that meets a new peak late in play takes what the others left, instead of
// a chunk of its own. The room grows faster than a list does (each new chunk
// twice all before it), so it settles after a few chunks with space for the
// ups and downs of steady play. Room not cut yet is never written: it costs
// address space, not memory.
constexpr std::size_t kFirstRoom = 4 * 1024 * 1024;
constexpr std::size_t kMostRoom = 64 * 1024 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Chunks live as long as the process; the list keeps them reachable for leak checkers.
std::mutex g_chunksMutex;
std::vector<void*>& chunks() {
  static auto* list = new std::vector<void*>();
  return *list;
}

void* newChunk(std::size_t bytes) {
  void* chunk = ::operator new(bytes);
  std::lock_guard<std::mutex> lock(g_chunksMutex);
  chunks().push_back(chunk);
  return chunk;
}

// Per thread: freed blocks by size, and the uncut rest of the newest chunk.
struct ThreadPool {
  FreeBlock* free[kClasses] = {};
  unsigned char* cut = nullptr;
  unsigned char* end = nullptr;
  std::size_t bytes = 0;  // in all chunks
};
thread_local ThreadPool t_pool;

std::size_t classOf(std::size_t n) {
  if (n <= kSmallest) return n == 0 ? 0 : (n - 1) / kGrain;
  std::size_t cls = kSmallClasses;
  for (std::size_t size = 2 * kSmallest; size < n; size *= 2) ++cls;
  return cls;
}

std::size_t sizeOf(std::size_t cls) {
  return cls < kSmallClasses ? (cls + 1) * kGrain : kSmallest << (cls - kSmallClasses + 1);
}

void growRoom(ThreadPool& t) {
  // What is left of the old chunk (less than the largest block) goes to the
  // free lists it fits, largest first, so nothing is lost.
  for (std::size_t cls = kClasses; cls-- > 0 && t.cut != t.end;) {
    const std::size_t size = sizeOf(cls);
    while (static_cast<std::size_t>(t.end - t.cut) >= size) {
      auto* b = reinterpret_cast<FreeBlock*>(t.cut);
      b->next = t.free[cls];
      t.free[cls] = b;
      t.cut += size;
    }
  }
  const std::size_t bytes = std::clamp(2 * t.bytes, kFirstRoom, kMostRoom);
  t.cut = static_cast<unsigned char*>(newChunk(bytes));
  t.end = t.cut + bytes;
  t.bytes += bytes;
}

}  // namespace

void* poolAllocate(std::size_t n) {
#ifdef QV_POOL_BYPASS
  return ::operator new(n);
#else
  if (n > kLargest) return ::operator new(n);
  ThreadPool& t = t_pool;
  const std::size_t cls = classOf(n);
  if (FreeBlock* b = t.free[cls]) {
    t.free[cls] = b->next;
    return b;
  }
  const std::size_t size = sizeOf(cls);
  if (static_cast<std::size_t>(t.end - t.cut) < size) growRoom(t);
  void* b = t.cut;
  t.cut += size;
  return b;
#endif
}

std::size_t poolChunks() {
  std::lock_guard<std::mutex> lock(g_chunksMutex);
  return chunks().size();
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
  FreeBlock*& head = t_pool.free[classOf(n)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = head;
  head = b;
#endif
}

}  // namespace qv
