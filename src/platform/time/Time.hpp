#pragma once
#include <cstdint>

namespace ef {

// Game time. The engine's loop advances it once per frame; game code only reads it and sets the
// time scale and the physics step length.
class Time {
  public:
    static float timeScale();
    static void setTimeScale(float s);
    static float deltaTime();          // scaled frame time (real frame time capped, times the scale)
    static float unscaledDeltaTime();  // real frame time, capped
    static double time();              // scaled seconds since the run began
    static double unscaledTime();      // real seconds since the run began
    static double realtimeSinceStartup() { return unscaledTime(); }
    static float fixedDeltaTime();  // physics step length
    static void setFixedDeltaTime(float s);
    static double fixedTime();  // scaled time at the current physics step
    static bool inFixedStep();  // true while physics steps run (deltaTime is then the step)
    static std::uint64_t frameCount();

    static constexpr float kMaxFrame = 1.0f / 3.0f;
    static constexpr float kDefaultFixedDelta = 0.02f;

    // Engine side.
    static void reset();
    static void beginFrame(float realDt);
    static void beginFixedStep();
    static void endFixedSteps();
    static bool fixedStepOwed();
};

}  // namespace ef
