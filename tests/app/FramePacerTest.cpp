#include <gtest/gtest.h>

#include "app/FramePacer.hpp"

namespace {

// Frames that take 5 ms on a clock the test drives.
TEST(FramePacer, FramesStartOneCapPeriodApartAndALateFrameIsNotMadeUpFor) {
    FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.waitBeforeNextFrame(0.005), 0.0);  // no cap: never waits
    pacer.setCap(50);                                         // 20 ms frames
    double now = 0.005;
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i) {
        now += pacer.waitBeforeNextFrame(now);
        starts.push_back(now);
        now += 0.005;
    }
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.020, 1e-9);
    // A frame that ran 100 ms long: the next one starts at once, then the spacing resumes.
    now += 0.1;
    EXPECT_DOUBLE_EQ(pacer.waitBeforeNextFrame(now), 0.0);
    now += 0.005;
    EXPECT_NEAR(pacer.waitBeforeNextFrame(now), 0.015, 1e-9);
    pacer.setCap(0);
    EXPECT_DOUBLE_EQ(pacer.waitBeforeNextFrame(now), 0.0);
}

}  // namespace
