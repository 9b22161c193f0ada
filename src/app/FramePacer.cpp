/*
 * Paces frames by moving one stored start time forward a period per call.
 */
#include "app/FramePacer.hpp"

#include <algorithm>

void FramePacer::setCap(int cap) {
    cap_ = cap > 0 ? cap : 0;
    next_ = -1;
}

double FramePacer::waitBeforeNextFrame(double now) {
    if (cap_ <= 0) return 0;
    const double period = 1.0 / cap_;
    // At cap 50, 0.01 s late keeps the grid; 0.03 s late restarts it.
    if (next_ < 0 || now - next_ > period) next_ = now;  // the first frame, or after a stall
    const double wait = std::max(0.0, next_ - now);
    next_ += period;
    return wait;
}
