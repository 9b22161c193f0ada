#pragma once
#include <cstddef>

namespace ef {

// The beat of a typewriter text. Each step (0 letters, 1 letter, ... all of them) is due a fixed
// wait after the previous step was due, not after the frame it landed on, so slow or uneven
// frames never stretch the text: a frame that comes late types every step that fell due since.
class TypingClock {
  public:
    // The wait after `step`, in game seconds.
    using Pause = float (*)(std::size_t step);

    TypingClock(std::size_t lastStep, Pause pause, double now);

    // Passes every step due by `now`; false when none was (nothing to show or click).
    bool catchUp(double now);
    // The last step passed: how many letters show.
    std::size_t shown() const { return shown_; }
    bool finished() const { return next_ > last_; }
    // Puts the next beat `seconds` later: a hold after the last step, still kept to the clock.
    void hold(float seconds) { due_ += seconds; }
    // Seconds from `now` until the next step, or until the last step's wait ends; never negative.
    float untilNext(double now) const;

  private:
    std::size_t last_;
    Pause pause_;
    std::size_t next_ = 0;
    std::size_t shown_ = 0;
    double due_;
};

}  // namespace ef
