// Counts heap allocations made through operator new while counting is on, so a
// benchmark can show how many a physics step makes (the target is none).
#include "bench/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
bool tracing() {
  static const bool on = std::getenv("QUIVER_BENCH_ALLOC_TRACE") != nullptr;
  return on;
}

// QUIVER_BENCH_ALLOC_TRACE set: every counted allocation writes its call stack
// to stderr (an "alloc <bytes>" line, then the frames), to find where they come from.
void traceAllocation(std::size_t bytes) {
  thread_local bool inside = false;
  if (!tracing() || inside) return;
  inside = true;
  char head[32];
  const int len = std::snprintf(head, sizeof head, "alloc %zu\n", bytes);
  [[maybe_unused]] const ssize_t written = write(2, head, static_cast<std::size_t>(len));
  void* frames[32];
  const int n = backtrace(frames, 32);
  backtrace_symbols_fd(frames, n, 2);
  inside = false;
}

void count(std::size_t bytes) {
  if (!bench::g_on.load(std::memory_order_relaxed)) return;
  bench::g_count.fetch_add(1, std::memory_order_relaxed);
  traceAllocation(bytes);
}

void* allocate(std::size_t n) {
  count(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t al) {
  count(n);
  const std::size_t a = static_cast<std::size_t>(al);
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void bench::traceMark(const char* line) {
  if (!tracing()) return;
  [[maybe_unused]] const ssize_t a = write(2, line, std::strlen(line));
  [[maybe_unused]] const ssize_t b = write(2, "\n", 1);
}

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
