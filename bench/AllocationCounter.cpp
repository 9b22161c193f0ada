/*
 * Defines the C allocation entry points for the whole binary, so that each request adds one call
 * and its requested bytes to two process-wide totals before going on to glibc. The totals only
 * grow, since free subtracts nothing: a caller reads them before and after a stretch of work and
 * takes the difference.
 */
#include "AllocationCounter.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own allocator under its exported internal names: the counting versions below hand
// every request on to it.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gBytes{0};

// Runs inside malloc, so it must not allocate: that would call it again without end.
void count(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(n, std::memory_order_relaxed);
}
}  // namespace

std::uint64_t AllocationCounter::allocations() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::bytes() { return gBytes.load(std::memory_order_relaxed); }

extern "C" {
void* malloc(std::size_t n) {
    count(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count(n * size);
    return __libc_calloc(n, size);
}
// A realloc that only frees is no allocation; any other asks for memory.
void* realloc(void* p, std::size_t n) {
    // Counts the full new size, not the growth: going from 100 to 150 bytes adds 150.
    if (n != 0 || !p) count(n);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) {
    count(n);
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    count(n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    // Rejected requests are not counted. An align of 24 fails, as 24 & 23 is 16; 32 passes, as 32
    // & 31 is 0.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    count(n);
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t n) {
    count(n);
    return __libc_memalign(4096, n);
}
}
