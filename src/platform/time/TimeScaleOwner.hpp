#pragma once

namespace ef {

// The one writer of the global time scale and the physics step. A paused match holds the scale
// at 0; otherwise the clock runs at the slow-motion scale, and the physics step is always the
// normal step times that scale, so a shortened step cannot outlive its slow motion.
class TimeScaleOwner {
  public:
    static void setPaused(bool paused);
    static bool paused();
    // The scale the clock runs at while not paused (1: full speed).
    static void setSlowMotion(float scale);
    static float slowMotion();
    // Not paused, no slow motion: restart, home, the game-over screen, the end of a match.
    static void fullSpeed();
    static float normalStep();
    // Real seconds the run spent unpaused: slow motion's hold times count these, so a pause
    // leaves a followed shot where it was.
    static double unpausedRealTime();

    // Engine side: a new run.
    static void reset();
};

}  // namespace ef
