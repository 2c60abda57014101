#pragma once
// Heap allocations through operator new, counted while switched on (the
// executable that links alloc_counter.cpp replaces the global operator new).

namespace bench {

void countAllocations(bool on);
long allocationsCounted();
void resetAllocationCount();
/// With QUIVER_BENCH_ALLOC_TRACE set, writes `line` to stderr between the
/// traced stacks, so each stack can be told apart by the phase it came from.
void traceMark(const char* line);

}  // namespace bench
