/*
 * Checks the sound-building helpers on short sample buffers: fast maths against the standard
 * library, the two ways of closing a loop, level control and the low-pass filter. Each test makes
 * its own input and needs no sound device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/ClipSynth.hpp"

using ef::ClipSynth;

namespace {

// Filtered noise changes slowly from sample to sample, so a jump at a loop's seam would stand out.
std::vector<float> lowNoise(std::size_t n, std::uint32_t seed) {
    ClipSynth::Noise noise(seed);
    ClipSynth::Svf lp;
    lp.set(800.0f, 0.7f, 22050);
    std::vector<float> out(n);
    for (float& s : out) {
        lp.process(noise.white());
        s = lp.low();
    }
    return out;
}

TEST(AudioClipSynth, FastSineAndExpTrackTheLibrary) {
    // The fast sine takes whole turns, not radians: 0.25 is a quarter turn and gives about 1.
    for (float turns = -2.0f; turns < 2.0f; turns += 0.0037f)
        ASSERT_NEAR(ClipSynth::sine(turns), std::sin(2.0f * ClipSynth::kPi * turns), 2e-3f) << turns;
    for (float x = -30.0f; x < 5.0f; x += 0.071f)
        ASSERT_NEAR(ClipSynth::fastExp(x) / std::exp(x), 1.0f, 2e-4f) << x;
    // The true value, about 1e-87, is far below the smallest float, so exactly zero is expected.
    EXPECT_EQ(ClipSynth::fastExp(-200.0f), 0.0f);
}

TEST(AudioClipSynth, MakeLoopBlendsTheTailIntoTheStartAndStartsAtAQuietCrossing) {
    const int rate = 22050;
    std::vector<float> s = lowNoise(22050, 7);
    ClipSynth::makeLoop(s, rate, 0.25f);
    // The blended quarter second is used up: about 5512 of the 22050 samples go.
    ASSERT_EQ(s.size(), 22050u - ClipSynth::samplesFor(0.25f, rate));

    // The largest step inside the loop is the measure for the step from its last sample back to
    // its first.
    double step = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, double(std::abs(s[i] - s[i - 1])));
    EXPECT_LE(std::abs(s.front() - s.back()), step);  // no jump at the wrap
    EXPECT_TRUE((s.front() >= 0.0f) != (s.back() >= 0.0f) || s.front() == 0.0f);
    EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 0.01f);
}

TEST(AudioClipSynth, WrapLoopFoldsWhatRingsPastTheLoopOntoItsStart) {
    std::vector<float> s(120, 0.0f);
    s[105] = 0.5f;  // a note's tail ringing past the loop end
    s[10] = 0.25f;
    ClipSynth::wrapLoop(s, 100, 22050, 0.0f);  // no search: the loop keeps its first sample
    ASSERT_EQ(s.size(), 100u);
    // Sample 105 lies 5 past the loop end at 100, so it is added at index 5.
    EXPECT_FLOAT_EQ(s[5], 0.5f);
    EXPECT_FLOAT_EQ(s[10], 0.25f);
}

TEST(AudioClipSynth, NormalizeAndSaturateKeepSilenceSilentAndPeaksInRange) {
    std::vector<float> quiet(50, 0.0f);
    // Silence has a peak of 0; dividing by it would give NaN, which fails the check for zero
    // below.
    ClipSynth::normalize(quiet, 0.9f);
    ClipSynth::saturate(quiet, 3.0f);
    for (float v : quiet) EXPECT_EQ(v, 0.0f);

    std::vector<float> loud = {0.0f, 4.0f, -8.0f, 2.0f};
    // The peak of 8 is brought to 0.5, a factor of 1/16, so -8 becomes -0.5 and 4 becomes 0.25.
    ClipSynth::normalize(loud, 0.5f);
    EXPECT_FLOAT_EQ(loud[2], -0.5f);
    EXPECT_FLOAT_EQ(loud[1], 0.25f);
    ClipSynth::saturate(loud, 3.0f);
    EXPECT_FLOAT_EQ(loud[2], -1.0f);
    EXPECT_GT(loud[1], 0.5f);  // the quieter sample is pushed up: that is the growl
    EXPECT_LT(loud[1], 1.0f);
}

TEST(AudioClipSynth, FiltersPassWhatTheyShouldAndStopTheRest) {
    // A low tone goes through the low-pass; a high tone is held back.
    auto throughLowpass = [](float hz) {
        ClipSynth::Svf lp;
        lp.set(500.0f, 0.7f, 22050);
        ClipSynth::Osc osc(22050);
        float peak = 0.0f;
        for (int i = 0; i < 22050; ++i) {
            lp.process(osc.sine(hz));
            // Only the second half is measured, after the filter has settled from its start.
            if (i > 11025) peak = std::max(peak, std::abs(lp.low()));
        }
        return peak;
    };
    EXPECT_GT(throughLowpass(100.0f), 0.9f);
    EXPECT_LT(throughLowpass(5000.0f), 0.02f);
}

}  // namespace
