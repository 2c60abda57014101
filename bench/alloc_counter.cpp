// Counts heap allocations made through operator new while counting is on, so a
// benchmark can show how many a physics step makes (the target is none).
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
namespace {
std::atomic<bool> g_on{false};
std::atomic<long> g_count{0};
}  // namespace

void countAllocations(bool on) { g_on.store(on, std::memory_order_relaxed); }
long allocationsCounted() { return g_count.load(std::memory_order_relaxed); }
void resetAllocationCount() { g_count.store(0, std::memory_order_relaxed); }

}  // namespace bench

namespace {
void* allocate(std::size_t n) {
  if (bench::g_on.load(std::memory_order_relaxed)) bench::g_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t al) {
  if (bench::g_on.load(std::memory_order_relaxed)) bench::g_count.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(al);
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
