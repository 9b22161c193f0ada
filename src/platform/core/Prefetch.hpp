#pragma once
#include <cstddef>

namespace ef {

// Asks for the cache lines of [p, p + bytes) ahead of use. A walk over many small objects
// scattered over the heap (a flock of dragons and their parts) waits on each one in turn;
// asking a few objects ahead lets those waits overlap. Changes nothing but timing.
inline void prefetch(const void* p, std::size_t bytes = 64) {
    if (!p) return;
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}

}  // namespace ef
