#pragma once
// Heap allocations through operator new, counted while switched on (the
// executable that links alloc_counter.cpp replaces the global operator new).

namespace bench {

void countAllocations(bool on);
long allocationsCounted();
void resetAllocationCount();

}  // namespace bench
