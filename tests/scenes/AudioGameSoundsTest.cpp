/*
 * Checks the built sound clips by their samples rather than by ear. A table pairs each sound name
 * with the shortest and longest length it may have; the first test builds the sounds and measures
 * length, peak level and end samples against it. The other tests cover which names loop, how a
 * loop joins its own start, and what a lookup returns for known and unknown names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace {

// One row of the table below; both bounds are in seconds and are themselves allowed lengths.
struct Expect {
    std::string_view name;
    float minSeconds, maxSeconds;
};

// How long each sound may be: a click is a blink, a roar a breath, a loop long enough not to
// be heard repeating.
const Expect kExpected[] = {
    {GameSounds::kRoar, 1.0f, 3.0f},        {GameSounds::kBreath, 1.0f, 4.0f},
    {GameSounds::kDragonDie, 1.0f, 3.5f},   {GameSounds::kShot, 0.5f, 2.0f},
    {GameSounds::kBolt, 0.2f, 1.0f},        {GameSounds::kReload, 0.5f, 2.0f},
    {GameSounds::kClick, 0.02f, 0.2f},      {GameSounds::kKeyClick, 0.02f, 0.2f},
    {GameSounds::kFireCrackle, 2.0f, 6.0f}, {GameSounds::kGameOver, 1.5f, 5.0f},
    {GameSounds::kPlayerCry, 0.6f, 2.5f},   {GameSounds::kPlayerBurning, 1.5f, 5.0f},
    {GameSounds::kHit, 0.1f, 0.8f},         {GameSounds::kWind, 2.0f, 8.0f},
    {GameSounds::kMenuMusic, 4.0f, 16.0f},  {GameSounds::kMatchCalm, 8.0f, 20.0f},
    {GameSounds::kMatchWave, 2.0f, 8.0f},   {GameSounds::kWaveCue, 1.0f, 3.0f},
    {GameSounds::kWingBeat, 1.0f, 4.0f},
};

TEST(AudioGameSounds, EverySoundIsAudibleCleanAndOfAPlausibleLength) {
    GameSounds::buildAll();
    // The loop visits only the names in the table, so this count is what catches a sound added to
    // GameSounds without a row here.
    ASSERT_EQ(GameSounds::names().size(), std::size(kExpected));
    for (const Expect& e : kExpected) {
        SCOPED_TRACE(std::string(e.name));
        ef::AudioClipPtr clip = GameSounds::get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->sampleRate(), GameSounds::kSampleRate);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);

        float peak = 0.0f;
        // Kept apart from the peak because std::max(peak, NaN) returns peak: a NaN sample would
        // otherwise go unnoticed.
        bool finite = true;
        for (float s : clip->samples()) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.3f);  // loud enough to hear at full volume

        // Starting, stopping or wrapping must not click: both ends sit near zero.
        EXPECT_LT(std::abs(clip->samples().front()), 0.02f);
        EXPECT_LT(std::abs(clip->samples().back()), 0.02f);
    }
}

TEST(AudioGameSounds, LoopsAreTheContinuousSounds) {
    for (std::string_view name : GameSounds::names()) {
        // Each name outside this list must be a one-shot, so a new looping sound has to be added
        // here too.
        bool wanted = name == GameSounds::kBreath || name == GameSounds::kFireCrackle ||
                      name == GameSounds::kPlayerBurning || name == GameSounds::kWind ||
                      name == GameSounds::kMenuMusic || name == GameSounds::kMatchCalm ||
                      name == GameSounds::kMatchWave || name == GameSounds::kWingBeat;
        EXPECT_EQ(GameSounds::isLoop(name), wanted) << name;
    }
    EXPECT_FALSE(GameSounds::isLoop("nothing"));
}

TEST(AudioGameSounds, ALoopWrapsWithoutAJump) {
    for (std::string_view name : GameSounds::names()) {
        if (!GameSounds::isLoop(name)) continue;
        const auto& s = GameSounds::get(name)->samples();
        // The step across the loop point is no bigger than a typical step inside the sound.
        double sum = 0.0;
        // Adds up the steps between neighbouring samples; n samples have n - 1 steps, hence the
        // divisor below. With a mean step of 0.01 the jump from the last sample to the first may
        // be at most 0.0301.
        for (std::size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        double typical = sum / static_cast<double>(s.size() - 1);
        EXPECT_LE(std::abs(s.front() - s.back()), 3.0 * typical + 1e-4) << name;
    }
}

TEST(AudioGameSounds, ClipsAreSharedAndUnknownNamesGiveNoClip) {
    EXPECT_EQ(GameSounds::get(GameSounds::kRoar), GameSounds::get("roar"));
    EXPECT_NE(GameSounds::get(GameSounds::kRoar), GameSounds::get(GameSounds::kDragonDie));

    // Emptied first, so that the last line logged can only come from the failed lookup.
    ef::Log::clearRecent();
    EXPECT_EQ(GameSounds::get("tuba"), nullptr);
    auto lines = ef::Log::recent();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("tuba"), std::string::npos);
}

}  // namespace
