/*
 * Keeps one process-wide clock that beginFrame advances by the capped frame time. Physics time
 * then catches up by calling beginFixedStep while fixedStepOwed is true, and endFixedSteps closes
 * the series. Between those two calls, deltaTime and time report the physics step instead of the
 * frame.
 */
#include "platform/time/Time.hpp"

#include <algorithm>

namespace ef {
namespace {
struct TimeState {
    float scale = 1;
    float dt = 0;
    float unscaledDt = 0;
    double time = 0;
    double unscaledTime = 0;
    float fixedDt = Time::kDefaultFixedDelta;
    double fixedTime = 0;
    bool inFixed = false;
    std::uint64_t frame = 0;
};
TimeState& st() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::timeScale() { return st().scale; }
void Time::setTimeScale(float s) { st().scale = std::max(0.0f, s); }
float Time::deltaTime() { return st().inFixed ? st().fixedDt : st().dt; }
float Time::unscaledDeltaTime() { return st().unscaledDt; }
double Time::time() { return st().inFixed ? st().fixedTime : st().time; }
double Time::unscaledTime() { return st().unscaledTime; }
float Time::fixedDeltaTime() { return st().fixedDt; }
// The floor keeps the step above zero; with a zero step, fixedTime would not advance and
// fixedStepOwed could stay true forever.
void Time::setFixedDeltaTime(float s) { st().fixedDt = std::max(1e-5f, s); }
double Time::fixedTime() { return st().fixedTime; }
bool Time::inFixedStep() { return st().inFixed; }
std::uint64_t Time::frameCount() { return st().frame; }

void Time::reset() { st() = TimeState{}; }

void Time::beginFrame(float realDt) {
    TimeState& s = st();
    // A one-second hitch counts as a third of a second, so at full speed and the default step it
    // adds about 17 steps.
    s.unscaledDt = std::clamp(realDt, 0.0f, kMaxFrame);
    s.dt = s.unscaledDt * s.scale;
    s.time += s.dt;
    s.unscaledTime += s.unscaledDt;
    ++s.frame;
}

bool Time::fixedStepOwed() {
    // Physics catches up with scaled time, one step length at a time.
    return st().fixedTime + st().fixedDt <= st().time + 1e-9;
}

void Time::beginFixedStep() {
    st().fixedTime += st().fixedDt;
    st().inFixed = true;
}

void Time::endFixedSteps() { st().inFixed = false; }

}  // namespace ef
