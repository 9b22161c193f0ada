#pragma once
#include <cstddef>
#include <cstdint>

namespace ef {

// Asks for the cache lines of [p, p + bytes) ahead of use. A walk over many small objects
// scattered over the heap (a flock of dragons and their parts) waits on each one in turn;
// asking a few objects ahead lets those waits overlap. Changes nothing but timing: a prefetch
// never faults, so an empty or stale address costs nothing but the request.
// Below this many items a walk's objects stay in the cache from one frame to the next (the
// game's own scenes walk a few hundred), and asking ahead would only cost the requests.
constexpr std::size_t kLookAheadFrom = 1024;
inline bool lookAheadPays(std::size_t items) { return items >= kLookAheadFrom; }

inline void prefetch(const void* p, std::size_t bytes = 64) {
    // Plain integers: no pointer arithmetic on what may be null. (A test for null here would
    // let the compiler drop the requests altogether.)
    // The empty statement tells the compiler the loop does something: it would otherwise drop a
    // loop of nothing but requests, which do not count as effects.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        const void* line = reinterpret_cast<const void*>(at + offset);
        __builtin_prefetch(line);
        asm volatile("" : : "r"(line));
    }
}

}  // namespace ef
