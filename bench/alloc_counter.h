#pragma once
// Counts heap allocations made by this program, so benchmarks can report allocations per iteration.

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
