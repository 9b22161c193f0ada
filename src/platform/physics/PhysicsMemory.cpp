#include "platform/physics/PhysicsMemory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace ef {

namespace {

constexpr std::size_t kHeader = 16;  // keeps the library's own alignment step working
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 64;  // blocks up to 1 KiB; larger ones go to the heap as they are
constexpr unsigned char kLarge = 0xFF;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;  // worlds may live on more than one thread (tests)
    std::array<FreeBlock*, kClasses> heads{};
};

[[maybe_unused]] Lists& lists() {
    static Lists* l = new Lists();  // outlives every world, even at exit
    return *l;
}

[[maybe_unused]] void* allocate(std::size_t size) {
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) {
        auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (!raw) return nullptr;
        raw[0] = kLarge;
        return raw + kHeader;
    }
    Lists& l = lists();
    {
        std::lock_guard lock(l.mutex);
        if (FreeBlock* b = l.heads[cls]) {
            l.heads[cls] = b->next;
            return b;
        }
    }
    auto* raw = static_cast<unsigned char*>(std::malloc(cls * kStep + kHeader));
    if (!raw) return nullptr;
    raw[0] = static_cast<unsigned char>(cls);
    return raw + kHeader;
}

[[maybe_unused]] void release(void* p) {
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
    if (raw[0] == kLarge) {
        std::free(raw);
        return;
    }
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.heads[raw[0]];
    l.heads[raw[0]] = b;
}

}  // namespace

void PhysicsMemory::install() {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer sees every block of the library's own allocator; ours would hide
    // a use after free inside recycled blocks.
#else
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&allocate, &release); });
#endif
}

}  // namespace ef
