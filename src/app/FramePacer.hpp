#pragma once

// The frame-rate cap: how long the loop waits after a frame so frames start no closer together
// than 1/cap seconds. The deadline moves on by whole frame lengths, so a late frame is not
// made up for by a burst, and a long stall starts the count afresh.
class FramePacer {
  public:
    // `cap` frames a second; 0 (or less) is no cap.
    void setCap(int cap);
    int cap() const { return cap_; }
    // Seconds to wait now, at `now` (any steady clock in seconds), before the next frame starts.
    double waitBeforeNextFrame(double now);

  private:
    int cap_ = 0;
    double next_ = -1;  // when the next frame may start; < 0: not known yet
};
