#include "platform/routine/Routine.hpp"

#include <exception>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/time/Time.hpp"

namespace ef {
namespace {

// Free lists of coroutine frames by size class (64-byte steps). Frames are kept for reuse, so
// the pool holds as many frames as were ever alive at once. Under AddressSanitizer frames go
// straight to the heap so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB; larger frames use the heap

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    FreeFrame* heads[kClasses] = {};
    ~FramePool() {
        for (FreeFrame*& head : heads) {
            while (head) {
                FreeFrame* f = head;
                head = f->next;
                ::operator delete(f);
            }
        }
    }
};
thread_local FramePool gFrames;

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = gFrames.heads[c]) {
        gFrames.heads[c] = f->next;
        return f;
    }
    return ::operator new(c* kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFrames.heads[c];
    gFrames.heads[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::write(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::write("routine failed");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    // Idempotent: GCC 12 may run this twice on an awaited temporary.
    if (handle_) handle_.destroy();
    handle_ = {};
}

void WaitAwaiter::arm(RoutineSlot& slot, std::coroutine_handle<> h) noexcept {
    slot.resumePoint = h;
    slot.kind = kind;
    switch (kind) {
        case WaitKind::ScaledSeconds:
            slot.until = Time::time() + seconds;
            break;
        case WaitKind::RealSeconds:
            slot.until = Time::unscaledTime() + seconds;
            break;
        case WaitKind::NextFrame:
            slot.frame = Time::frameCount();
            break;
        case WaitKind::Until:
            slot.condition = condition ? std::move(*condition) : std::function<bool()>();
            delete condition;
            condition = nullptr;
            break;
        case WaitKind::None:
            break;
    }
}

WaitAwaiter waitSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, nullptr}; }
WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds, nullptr}; }
WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, new std::function<bool()>(std::move(condition))};
}

}  // namespace ef
