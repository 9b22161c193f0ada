/*
 * Checks the options layer over the shared preferences: defaults, repair of bad stored values,
 * stepping and display, volumes passed on to the audio mixer, and reading values back from disk.
 * GameOptions is used through static functions, and the state lies in the preferences store, the
 * log and the mixer, which outlive a single test. The fixture therefore resets them before each
 * test, and the effect of set or step is read from get, the log or the mixer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "match/GameOptions.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"

namespace {

using Item = GameOptions::Item;

class GameOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ef::PreferencesStore::resetShared();
        ef::Log::clearRecent();
        ef::AudioMixer::reset();
    }
    void TearDown() override {
        ef::PreferencesStore::resetShared();
        ef::AudioMixer::reset();
    }
    // Matches any part of a line, so searching for "Options:" finds every message that contains
    // it. Clear the log first when checking that something was not logged.
    static bool logged(const std::string& part) {
        const auto lines = ef::Log::recent();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(GameOptionsTest, AnAbsentKeyReadsItsDefaultAndEveryKeyIsOurOwn) {
    struct Case {
        Item item;
        std::int32_t expected;
        std::string_view key;
    };
    const Case cases[] = {
        {Item::LookSensitivity, 100, PrefKeys::OptLookSensitivity},
        {Item::ScopedSensitivity, 100, PrefKeys::OptScopedSensitivity},
        {Item::InvertLook, 0, PrefKeys::OptInvertLook},
        {Item::MasterVolume, 100, PrefKeys::OptMasterVolume},
        {Item::MusicVolume, 100, PrefKeys::OptMusicVolume},
        {Item::EffectsVolume, 100, PrefKeys::OptEffectsVolume},
        {Item::FullScreen, 0, PrefKeys::OptFullScreen},
        {Item::Vsync, 1, PrefKeys::OptVsync},
        {Item::FrameCap, 0, PrefKeys::OptFrameCap},
        {Item::PauseOnFocusLoss, 1, PrefKeys::OptPauseOnFocusLoss},
    };
    // Ties the table to the number of options, so an option added without a row here fails the
    // test.
    ASSERT_EQ(std::size(cases), GameOptions::kCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(GameOptions::get(c.item), c.expected);
        EXPECT_EQ(GameOptions::range(c.item).key, c.key);
        EXPECT_FALSE(ef::Prefs::hasKey(c.key));  // reading a default writes nothing
        // An option sharing one of these keys would overwrite a value that the game stores for
        // itself.
        for (std::string_view theirs : {PrefKeys::SC, PrefKeys::STM, PrefKeys::ATM, PrefKeys::HH,
                                        PrefKeys::OldHzap, PrefKeys::ReviveGame, PrefKeys::RewardedLife,
                                        PrefKeys::JsonVersionOnDevice, PrefKeys::RateUsRingsSet})
            EXPECT_NE(c.key, theirs);
    }
}

TEST_F(GameOptionsTest, OutOfRangeStoredValuesAreClampedLoggedAndRepaired) {
    struct Case {
        Item item;
        std::int32_t stored, expected;
    };
    // The frame cap is not just clamped but moved to the nearest setting: 100 becomes 120, since
    // 60 is farther away, while 45 lies 15 from both 30 and 60 and takes the lower.
    const Case cases[] = {
        {Item::LookSensitivity, 5000, 400}, {Item::LookSensitivity, -3, 25},
        {Item::ScopedSensitivity, 0, 25},   {Item::InvertLook, 7, 1},
        {Item::MasterVolume, 250, 100},     {Item::MusicVolume, -40, 0},
        {Item::EffectsVolume, 101, 100},    {Item::Vsync, -1, 0},
        {Item::FrameCap, 45, 30},           {Item::FrameCap, 100, 120},
        {Item::FrameCap, 9999, 120},        {Item::FrameCap, -60, 0},
        {Item::PauseOnFocusLoss, 2, 1},
    };
    for (const Case& c : cases) {
        const auto key = GameOptions::range(c.item).key;
        SCOPED_TRACE(std::string(key) + " stored " + std::to_string(c.stored));
        ef::Log::clearRecent();
        ef::Prefs::setInt(key, c.stored);
        EXPECT_EQ(GameOptions::get(c.item), c.expected);
        EXPECT_TRUE(logged("Options: stored " + std::string(key) + " " + std::to_string(c.stored)));
        EXPECT_EQ(ef::Prefs::getInt(key), c.expected);  // written back, so it is logged once
        // The first read logged the repair; with the log emptied, silence on the second shows that
        // the corrected value was stored.
        ef::Log::clearRecent();
        EXPECT_EQ(GameOptions::get(c.item), c.expected);
        EXPECT_FALSE(logged("Options:"));
    }
}

TEST_F(GameOptionsTest, StepsStayInRangeAndTheCapWalksItsFourSettings) {
    GameOptions::set(Item::LookSensitivity, 395);
    // From 395 the range has room for only 5 more, so three steps stop at the maximum of 400.
    GameOptions::step(Item::LookSensitivity, 3);
    EXPECT_EQ(GameOptions::get(Item::LookSensitivity), 400);
    GameOptions::step(Item::MasterVolume, -1);
    EXPECT_EQ(GameOptions::get(Item::MasterVolume), 95);
    std::vector<std::string> shown;
    GameOptions::set(Item::FrameCap, 30);
    for (int i = 0; i < 5; ++i) {
        // Recorded before stepping, so the list starts at 30. Off is stored as 0 but comes after
        // 120 in the walk, and a further step stays there instead of wrapping round to 30.
        shown.push_back(GameOptions::display(Item::FrameCap));
        GameOptions::step(Item::FrameCap, 1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"30", "60", "120", "OFF", "OFF"}));
    GameOptions::set(Item::ScopedSensitivity, 45);
    EXPECT_EQ(GameOptions::display(Item::ScopedSensitivity), "0.45");
    // Stored percentages are divided by 100. The scoped scale is 0.45 on its own, not multiplied
    // by the 4.0 that the look sensitivity of 400 gives.
    EXPECT_FLOAT_EQ(GameOptions::lookScale(true), 0.45f);
    EXPECT_FLOAT_EQ(GameOptions::lookScale(false), 4.0f);
    GameOptions::step(Item::InvertLook, 1);
    EXPECT_EQ(GameOptions::display(Item::InvertLook), "ON");
    EXPECT_FLOAT_EQ(GameOptions::verticalSign(), -1.0f);
}

TEST_F(GameOptionsTest, VolumesReachTheAudioBusesAndTheSoundSwitchStaysApart) {
    ef::Prefs::setInt(PrefKeys::SC, 1);
    GameOptions::set(Item::MasterVolume, 50);
    GameOptions::set(Item::MusicVolume, 20);
    GameOptions::set(Item::EffectsVolume, 80);
    EXPECT_FLOAT_EQ(ef::AudioMixer::masterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(ef::AudioMixer::busVolume(ef::AudioBus::Music), 0.2f);
    EXPECT_FLOAT_EQ(ef::AudioMixer::busVolume(ef::AudioBus::Effects), 0.8f);
    EXPECT_FLOAT_EQ(ef::AudioMixer::outputGain(1.0f), 0.5f * ef::AudioMixer::kHeadroom);
    EXPECT_FLOAT_EQ(ef::AudioMixer::outputGain(0.0f), 0.0f);  // the switch off silences at any volume
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::SC), 1);
}

TEST_F(GameOptionsTest, ValuesSurviveARestart) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ef-options-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    ef::PreferencesStore::open(dir);
    const std::uint64_t before = GameOptions::revision();
    GameOptions::set(Item::LookSensitivity, 150);
    GameOptions::set(Item::FrameCap, 60);
    GameOptions::set(Item::PauseOnFocusLoss, 0);
    // Each of the three calls changed a default value, 100, 0 and 1 in turn, so each raised the
    // revision by one.
    EXPECT_EQ(GameOptions::revision(), before + 3);
    GameOptions::set(Item::FrameCap, 60);  // no change, no new revision
    EXPECT_EQ(GameOptions::revision(), before + 3);
    ef::PreferencesStore::resetShared();
    // With the store reset the default returns, so the values read after reopening must come from
    // the directory.
    EXPECT_EQ(GameOptions::get(Item::LookSensitivity), 100);
    ef::PreferencesStore::open(dir);
    EXPECT_EQ(GameOptions::get(Item::LookSensitivity), 150);
    EXPECT_EQ(GameOptions::get(Item::FrameCap), 60);
    EXPECT_EQ(GameOptions::get(Item::PauseOnFocusLoss), 0);
    ef::PreferencesStore::resetShared();
    std::filesystem::remove_all(dir);
}

}  // namespace
