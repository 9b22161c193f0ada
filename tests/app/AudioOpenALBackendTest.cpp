/*
 * Runs the OpenAL audio backend through its public calls against the null device of OpenAL Soft,
 * so no sound card is needed. The fixture opens a new backend for each test and skips the test
 * when that fails. The tests play generated clips on voices they create, then read back state,
 * position or buffer count. The device advances on its own clock, so expected progress is polled
 * with a time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "app/OpenALAudioBackend.hpp"

using ef::AudioClip;
using ef::OpenALAudioBackend;
using State = ef::AudioBackend::State;
using namespace std::chrono_literals;

namespace {

ef::AudioClipPtr tone(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 22050.0f));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.06f * static_cast<float>(i));
    return AudioClip::make("tone", 22050, std::move(s));
}

// Waits (real time: the device plays on its own clock) until `done` or a generous limit.
template <class F>
bool within(std::chrono::milliseconds limit, F done) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last check, so a condition that came true during the final sleep still counts.
    return done();
}

class OpenALAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The null driver of OpenAL Soft mixes on its own clock without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Opened after the driver variable is set, since OpenAL Soft reads it when it initialises.
        audio = OpenALAudioBackend::create();
        // Skipping here keeps the test body from running, so the tests can use the pointer without
        // checking it.
        if (!audio) GTEST_SKIP() << "OpenAL could not open its null device";
    }
    std::unique_ptr<OpenALAudioBackend> audio;
};

TEST_F(OpenALAudioBackendTest, PlaysPausesResumesAndStopsAVoice) {
    auto clip = tone(3.0f);
    ef::VoiceId voice = audio->createVoice();
    // The last argument starts the voice half a second in, leaving 2.5 s of the clip for the
    // checks below.
    audio->play(voice, clip, 0.8f, 1.0f, false, 0.5f);
    EXPECT_EQ(audio->state(voice), State::Playing);
    EXPECT_GE(audio->positionSeconds(voice), 0.5f);
    EXPECT_TRUE(within(2000ms, [&] { return audio->positionSeconds(voice) > 0.55f; }));

    audio->pause(voice);
    EXPECT_EQ(audio->state(voice), State::Paused);
    // Taken after the pause as the baseline: a voice still running would move past it during the
    // 60 ms of real time.
    float held = audio->positionSeconds(voice);
    std::this_thread::sleep_for(60ms);
    EXPECT_FLOAT_EQ(audio->positionSeconds(voice), held);

    audio->resume(voice);
    EXPECT_EQ(audio->state(voice), State::Playing);
    EXPECT_GE(audio->positionSeconds(voice), held);
    EXPECT_TRUE(within(2000ms, [&] { return audio->positionSeconds(voice) > held + 0.02f; }));

    audio->stop(voice);
    EXPECT_EQ(audio->state(voice), State::Stopped);
    EXPECT_FLOAT_EQ(audio->positionSeconds(voice), 0.0f);
    audio->resume(voice);  // a stopped voice is not restarted by resume
    EXPECT_EQ(audio->state(voice), State::Stopped);

    // These setters act on a stopped voice, and of their values just the master volume is read
    // back.
    audio->setVolume(voice, 0.3f);
    audio->setPitch(voice, 0.0f);
    audio->setPosition(voice, {1.0f, 2.0f, 3.0f});
    audio->setSpatial(voice, false);
    audio->setListener({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    audio->setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
    audio->destroyVoice(voice);
    EXPECT_EQ(audio->state(voice), State::Stopped);
}

TEST_F(OpenALAudioBackendTest, AOneShotEndsByItselfWhileALoopKeepsGoing) {
    auto shortClip = tone(0.05f);
    ef::VoiceId once = audio->createVoice();
    ef::VoiceId looped = audio->createVoice();
    audio->play(once, shortClip, 1.0f, 1.0f, false);
    audio->play(looped, shortClip, 1.0f, 1.0f, true);
    EXPECT_TRUE(within(3000ms, [&] { return audio->state(once) == State::Stopped; }));
    EXPECT_EQ(audio->state(looped), State::Playing);
    // A looping voice reports its place within the clip, not the total time played; the extra
    // millisecond allows for rounding.
    EXPECT_LT(audio->positionSeconds(looped), shortClip->length() + 1e-3f);

    audio->play(once, nullptr, 1.0f, 1.0f, false);  // no clip: nothing plays
    EXPECT_EQ(audio->state(once), State::Stopped);
}

TEST_F(OpenALAudioBackendTest, UploadsEachClipOnceAndFreesItAfterTheClipIsGone) {
    auto clip = tone(0.2f);
    ef::VoiceId a = audio->createVoice();
    ef::VoiceId b = audio->createVoice();
    audio->play(a, clip, 1.0f, 1.0f, false);
    audio->play(b, clip, 1.0f, 1.0f, false);
    EXPECT_EQ(audio->bufferCount(), 1u);

    // Both voices and the test's own pointer go before the update, which is where the buffer is
    // expected to be freed.
    audio->destroyVoice(a);
    audio->destroyVoice(b);
    clip.reset();
    audio->update(10.0f);
    EXPECT_EQ(audio->bufferCount(), 0u);
}

}  // namespace
