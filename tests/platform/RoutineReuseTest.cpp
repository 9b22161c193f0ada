// Routine frames and scheduler slots are recycled; a recycled one must start clean.
#include <gtest/gtest.h>

#include <array>

#include "platform/routine/Routine.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {
struct Runner : ComponentOf<Runner> {
    int small = 0;
    int big = 0;
    Routine waitThenCount(float seconds, int* counter) {
        co_await waitSeconds(seconds);
        ++*counter;
    }
    // A larger frame: locals that live across the wait.
    Routine bigFrame(float seconds) {
        std::array<int, 200> values{};
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
        co_await waitSeconds(seconds);
        int sum = 0;
        for (int v : values) sum += v;
        big += sum;
    }
};
}  // namespace

class RoutineReuseTest : public SceneFixture {};

TEST_F(RoutineReuseTest, ARecycledRoutineKeepsNothingOfTheOneBefore) {
    Runner& r = emptyScene().createObject("r").addComponent<Runner>();
    // A long wait that is stopped early, then short waits that reuse its frame and slot.
    const auto id = r.startRoutine(r.waitThenCount(100.0f, &r.small));
    stepFrames(2);
    r.stopRoutine(id);
    stepFrames(1);
    for (int round = 0; round < 3; ++round) {
        r.startRoutine(r.waitThenCount(0.1f, &r.small));
        r.startRoutine(r.bigFrame(0.1f));
        stepFrames(12);  // 0.2 s at 60 frames a second
    }
    EXPECT_EQ(r.small, 3) << "the stopped routine never ran on, and every short wait ended on time";
    EXPECT_EQ(r.big, 3 * 199 * 200 / 2) << "a big frame's locals survive its wait, whatever frame it reused";
}
