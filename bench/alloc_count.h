// Counts the heap allocations of the benchmark program (every operator new),
// so benchmarks can report allocations per frame or per spin next to times.
#pragma once

#include <cstdint>

// Allocations made so far by this process through operator new.
uint64_t allocationCount();
