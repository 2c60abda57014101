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
constexpr std::size_t kChunkBytes = 64 * 1024;       // a class's first chunk
// A class grows faster than a list does: each new chunk is twice as big as
// all its chunks so far (up to kMostChunkBytes), so a class settles after a few
// chunks with room for the ups and downs of steady play. Room not cut into
// blocks yet is never written: it costs address space, not memory.
constexpr std::size_t kMostChunkBytes = 16 * 1024 * 1024;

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

// Per thread and class: freed blocks, then the uncut rest of the newest chunk.
// Blocks are cut from a chunk only when asked for, so the pages of room not
// yet used are never written (and big chunks, mapped by the heap, stay out of
// resident memory until then).
struct ClassState {
  FreeBlock* free = nullptr;
  unsigned char* cut = nullptr;
  unsigned char* end = nullptr;
  std::size_t bytes = 0;  // in all chunks of this class
};
thread_local ClassState t_class[kClasses];
thread_local bool t_started = false;

std::size_t classOf(std::size_t n) {
  if (n <= kSmallest) return n == 0 ? 0 : (n - 1) / kGrain;
  std::size_t cls = kSmallClasses;
  for (std::size_t size = 2 * kSmallest; size < n; size *= 2) ++cls;
  return cls;
}

std::size_t sizeOf(std::size_t cls) {
  return cls < kSmallClasses ? (cls + 1) * kGrain : kSmallest << (cls - kSmallClasses + 1);
}

// A thread's first use: one region holds the first chunk of every small class,
// so the first object of a size made late in play (a tween on the first hit)
// needs no chunk of its own.
void start() {
  t_started = true;
  auto* region = static_cast<unsigned char*>(newChunk(kSmallClasses * kChunkBytes));
  for (std::size_t cls = 0; cls < kSmallClasses; ++cls) {
    ClassState& c = t_class[cls];
    c.cut = region + cls * kChunkBytes;
    c.end = c.cut + kChunkBytes / sizeOf(cls) * sizeOf(cls);
    c.bytes = kChunkBytes;
  }
}

void refill(ClassState& c, std::size_t size) {
  const std::size_t least = size < kSmallest ? 8 : 2;
  std::size_t bytes = std::clamp(2 * c.bytes, kChunkBytes, kMostChunkBytes);
  if (bytes / size < least) bytes = least * size;
  bytes = bytes / size * size;
  c.cut = static_cast<unsigned char*>(newChunk(bytes));
  c.end = c.cut + bytes;
  c.bytes += bytes;
}

}  // namespace

void* poolAllocate(std::size_t n) {
#ifdef QV_POOL_BYPASS
  return ::operator new(n);
#else
  if (n > kLargest) return ::operator new(n);
  if (!t_started) start();
  const std::size_t cls = classOf(n);
  ClassState& c = t_class[cls];
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  const std::size_t size = sizeOf(cls);
  if (c.cut == c.end) refill(c, size);
  void* b = c.cut;
  c.cut += size;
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
  ClassState& c = t_class[classOf(n)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
#endif
}

}  // namespace qv
