#pragma once
// Timed sequences as C++20 coroutines:
//   Routine blink() { show(); co_await waitSeconds(0.2f); hide(); }
//   startRoutine(blink());
// Scaled waits count game time (they hold while the time scale is 0); real waits count real
// time. A routine may co_await another Routine, which runs to its end first. Routine bodies
// take their arguments by value (a reference outlives nothing across a wait) and are never
// capturing lambdas. GCC 12 destroys temporaries inside a co_await expression twice, so build a
// wait whose arguments own something (a lambda with captures) as a named local first:
//   WaitAwaiter ready = waitUntil([flag] { return *flag; });
//   co_await ready;
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>

namespace ef {

struct RoutineSlot;

class Routine {
  public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a recycling pool: starting a routine in a steady frame allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from another one runs it as a step of the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        handle_.promise().slot = caller.promise().slot;
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, Until };

// The state of one running routine chain, kept by the scheduler.
struct RoutineSlot {
    std::coroutine_handle<> resumePoint;
    WaitKind kind = WaitKind::None;
    double until = 0;
    unsigned long long frame = 0;
    std::function<bool()> condition;
};

// Kept trivially destructible on purpose: GCC 12 may destroy a temporary awaiter of a co_await
// expression twice, so it owns nothing; arm() hands the condition to the routine's slot.
struct WaitAwaiter {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()>* condition = nullptr;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        arm(*h.promise().slot, h);
    }
    void await_resume() const noexcept {}
    void arm(RoutineSlot& slot, std::coroutine_handle<> h) noexcept;
};

// Scaled game seconds: stretches in slow motion, holds while paused.
WaitAwaiter waitSeconds(float seconds);
// Real seconds, whatever the time scale.
WaitAwaiter waitRealSeconds(float seconds);
// Resume in the next frame.
WaitAwaiter nextFrame();
// Resume in the first frame where `condition` holds (checked once per frame).
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace ef
