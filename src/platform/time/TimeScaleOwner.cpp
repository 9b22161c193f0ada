/*
 * Holds the pause flag and slow-motion scale, and pushes both into Time through apply after each
 * change. It also adds up paused real time, so unpausedRealTime can leave it out.
 */
#include "platform/time/TimeScaleOwner.hpp"

#include <algorithm>

#include "platform/time/Time.hpp"

namespace ef {
namespace {
struct OwnerState {
    bool paused = false;
    float slow = 1;
    double pausedSince = 0;
    double pausedTotal = 0;
};
OwnerState& st() {
    static OwnerState s;
    return s;
}

void apply() {
    const OwnerState& s = st();
    Time::setTimeScale(s.paused ? 0.0f : s.slow);
    // Uses the slow scale even while paused, so a pause does not shrink the step. At 0.5 the step
    // is 0.01.
    Time::setFixedDeltaTime(Time::kDefaultFixedDelta * s.slow);
}
}  // namespace

void TimeScaleOwner::setPaused(bool paused) {
    OwnerState& s = st();
    // Only a real change moves the stamps; a repeated pause must not restart pausedSince.
    if (paused != s.paused) {
        if (paused) {
            s.pausedSince = Time::unscaledTime();
        } else {
            s.pausedTotal += Time::unscaledTime() - s.pausedSince;
        }
        s.paused = paused;
    }
    apply();
}

bool TimeScaleOwner::paused() { return st().paused; }

void TimeScaleOwner::setSlowMotion(float scale) {
    st().slow = std::max(0.0f, scale);
    apply();
}

float TimeScaleOwner::slowMotion() { return st().slow; }

void TimeScaleOwner::fullSpeed() {
    setPaused(false);
    setSlowMotion(1);
}

float TimeScaleOwner::normalStep() { return Time::kDefaultFixedDelta; }

double TimeScaleOwner::unpausedRealTime() {
    const OwnerState& s = st();
    const double now = Time::unscaledTime();
    // Paused from 10 to 14 and again since 20, at 25 this gives 25 - 4 - 5 = 16.
    return now - s.pausedTotal - (s.paused ? now - s.pausedSince : 0.0);
}

void TimeScaleOwner::reset() { st() = OwnerState{}; }

}  // namespace ef
