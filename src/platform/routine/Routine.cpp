#include "platform/routine/Routine.hpp"

#include <exception>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/time/Time.hpp"

namespace ef {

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
        case WaitKind::ScaledSeconds: slot.until = Time::time() + seconds; break;
        case WaitKind::RealSeconds: slot.until = Time::unscaledTime() + seconds; break;
        case WaitKind::NextFrame: slot.frame = Time::frameCount(); break;
        case WaitKind::Until:
            slot.condition = condition ? std::move(*condition) : std::function<bool()>();
            delete condition;
            condition = nullptr;
            break;
        case WaitKind::None: break;
    }
}

WaitAwaiter waitSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, nullptr}; }
WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds, nullptr}; }
WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, new std::function<bool()>(std::move(condition))};
}

}  // namespace ef
