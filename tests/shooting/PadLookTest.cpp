#include <gtest/gtest.h>

#include <cmath>

#include "shooting/PadLook.hpp"

namespace {

float length(ef::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

TEST(PadLook, ARestingStickStaysStillAndTheThrowIsCurved) {
    struct Case {
        ef::Vector2 stick;
        float expectedLength;
    };
    const float dz = PadLook::kDeadZone;
    const float half = dz + (1 - dz) * 0.5f;  // half-way through the live throw
    const Case cases[] = {
        {{0, 0}, 0},
        {{dz * 0.9f, 0}, 0},      // drift inside the dead zone
        {{0, -dz}, 0},            // its edge
        {{half, 0}, 0.25f},       // the curve: half the throw is a quarter the speed
        {{1, 0}, 1},              // full right
        {{0.8f, 0.8f}, 1},        // past the circle: held at full
        {{std::nanf(""), 0}, 0},  // a broken reading does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stick.x) + "," + std::to_string(c.stick.y));
        EXPECT_NEAR(length(PadLook::shape(c.stick)), c.expectedLength, 1e-5f);
    }
}

TEST(PadLook, AFullPushUpTurnsUpAtTheSameRateWhateverTheFrameLength) {
    const ef::Vector2 oneFrame = PadLook::lookDelta({0, -1}, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(oneFrame.x, 0);
    EXPECT_GT(oneFrame.y, 0);  // controllers report up as negative; the look's up is positive
    ef::Vector2 sixty(0);
    for (int i = 0; i < 60; ++i) sixty += PadLook::lookDelta({0.5f, 0}, 1.0f / 60.0f);
    ef::Vector2 thirty(0);
    for (int i = 0; i < 30; ++i) thirty += PadLook::lookDelta({0.5f, 0}, 1.0f / 30.0f);
    EXPECT_NEAR(sixty.x, thirty.x, 1e-4f);
    EXPECT_GT(sixty.x, 0);
}

}  // namespace
