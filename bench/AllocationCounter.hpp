#pragma once
#include <cstdint>

// The bench binary's own malloc, calloc, realloc, free and aligned allocators stand in for the
// C library's, so every heap allocation of any thread is counted: operator new (which calls
// malloc), the physics library's aligned allocator, the C code of the libraries alike.
namespace AllocationCounter {
std::uint64_t allocations();
std::uint64_t bytes();
}  // namespace AllocationCounter
