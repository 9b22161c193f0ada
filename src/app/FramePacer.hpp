#pragma once

// The frame-rate cap: how long the loop waits before a frame so frames start on a grid 1/cap
// seconds apart. A frame that starts a little late is followed by one on the grid again, so
// the rate holds at the cap; after a stall of more than a frame the grid starts afresh from
// then, so lost frames are never made up for by a burst.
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
