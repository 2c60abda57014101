#pragma once
// Storage for the engine's many small objects (scene objects, components, their
// life tokens and short lists): freed blocks go on a free list of their size
// and the next object of that size takes one, so spawning and destroying in
// steady play reuses memory instead of asking the heap each time.
//
// Blocks are kept per thread and never handed back to the system; a block freed
// on another thread joins that thread's list. Every size cuts new blocks
// from one growing stretch of room per thread, so a size that peaks late in
// play takes room the others left: steady play asks the heap for nothing.
// Sanitizer builds use the heap directly, so use-after-free and leaks are
// still caught there.
#include <cstddef>
#include <new>
#include <vector>

namespace qv {

/// A block of at least n bytes, aligned for any object of that size.
void* poolAllocate(std::size_t n);
/// Returns a block from poolAllocate(n), with the same n.
void poolFree(void* p, std::size_t n) noexcept;
/// Chunks taken from the heap so far, by every thread (for tests and benches).
std::size_t poolChunks();

/// Standard allocator over the pool, for containers and shared pointers.
template <class T>
struct PoolAllocator {
  // NOLINTNEXTLINE(readability-identifier-naming): the name the standard allocator requires
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(poolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

/// A list whose storage comes from the pool.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace qv
