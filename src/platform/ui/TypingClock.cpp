#include "platform/ui/TypingClock.hpp"

namespace ef {

namespace {
// A wait armed for the rest of a beat may end a hair before the beat in float arithmetic.
constexpr double kSlack = 1e-6;
}  // namespace

TypingClock::TypingClock(std::size_t lastStep, Pause pause, double now)
    : last_(lastStep), pause_(pause), due_(now) {}

bool TypingClock::catchUp(double now) {
    bool passed = false;
    while (!finished() && now + kSlack >= due_) {
        shown_ = next_;
        due_ += pause_(next_);
        ++next_;
        passed = true;
    }
    return passed;
}

float TypingClock::untilNext(double now) const { return due_ > now ? static_cast<float>(due_ - now) : 0.0f; }

}  // namespace ef
