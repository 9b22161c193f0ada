/*
 * Drives the silent audio backend by hand and checks the bookkeeping it does for each voice. Time
 * passes only through update, so positions can be worked out exactly without waiting or a sound
 * device. A voice is playing, paused or stopped; the tests walk it through these states and then
 * feed it missing clips, out-of-range values and unknown ids. The last test covers the shared
 * current backend and how it is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/NullAudioBackend.hpp"

using ef::AudioBackend;
using ef::AudioClip;
using ef::NullAudioBackend;
using State = ef::AudioBackend::State;

namespace {

// One second of quiet tone at 1000 Hz sampling: lengths read as whole milliseconds.
ef::AudioClipPtr secondClip() { return AudioClip::make("tone", 1000, std::vector<float>(1000, 0.1f)); }

class NullAudioBackendTest : public ::testing::Test {
  protected:
    // Each test gets a new backend, clip and voice. The backend is declared first because the
    // voice is created from it.
    NullAudioBackend audio;
    ef::AudioClipPtr clip = secondClip();
    ef::VoiceId voice = audio.createVoice();
};

TEST_F(NullAudioBackendTest, PlaysFromTheStartAndAdvancesWithRealTimeTimesPitch) {
    audio.play(voice, clip, 1.0f, 1.0f, false);
    EXPECT_EQ(audio.state(voice), State::Playing);
    EXPECT_FLOAT_EQ(audio.positionSeconds(voice), 0.0f);
    audio.update(0.25f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.25f, 1e-5f);

    audio.setPitch(voice, 2.0f);  // bullet time lowers it, a speed-up raises it
    audio.update(0.1f);
    // 0.25 s so far plus 0.1 s at double speed makes 0.45; the next 0.1 s at half speed adds 0.05.
    EXPECT_NEAR(audio.positionSeconds(voice), 0.45f, 1e-5f);
    audio.setPitch(voice, 0.5f);
    audio.update(0.1f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.5f, 1e-5f);
}

TEST_F(NullAudioBackendTest, PauseKeepsThePositionAndResumeContinuesFromIt) {
    audio.play(voice, clip, 1.0f, 1.0f, false);
    audio.update(0.3f);
    audio.pause(voice);
    EXPECT_TRUE(audio.isPaused(voice));
    EXPECT_FALSE(audio.isPlaying(voice));
    audio.update(5.0f);  // a long pause must not run the clip out
    EXPECT_EQ(audio.state(voice), State::Paused);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.3f, 1e-5f);

    audio.resume(voice);
    EXPECT_TRUE(audio.isPlaying(voice));
    audio.update(0.2f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.5f, 1e-5f);
    EXPECT_EQ(audio.voice(voice)->playCount, 1);  // resuming is not a new start
}

TEST_F(NullAudioBackendTest, PauseAndResumeLeaveAStoppedVoiceSilent) {
    // This voice has never played. The second half repeats the check on one that played and was
    // stopped: resume may only continue a paused voice, not start a stopped one.
    audio.pause(voice);
    audio.resume(voice);
    EXPECT_EQ(audio.state(voice), State::Stopped);

    audio.play(voice, clip, 1.0f, 1.0f, false);
    audio.stop(voice);
    audio.pause(voice);
    audio.resume(voice);
    EXPECT_EQ(audio.state(voice), State::Stopped);
    EXPECT_FLOAT_EQ(audio.positionSeconds(voice), 0.0f);
}

TEST_F(NullAudioBackendTest, StopRewindsAndTheNextPlayStartsOver) {
    audio.play(voice, clip, 1.0f, 1.0f, false);
    audio.update(0.6f);
    audio.stop(voice);
    EXPECT_EQ(audio.state(voice), State::Stopped);
    EXPECT_FLOAT_EQ(audio.positionSeconds(voice), 0.0f);
    EXPECT_EQ(audio.voice(voice)->clip, clip);  // the clip stays set

    audio.play(voice, clip, 1.0f, 1.0f, false);
    audio.update(0.1f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.1f, 1e-5f);
    // The count goes up with each start, so a stop followed by a play gives 2, while pause and
    // resume leave it alone.
    EXPECT_EQ(audio.voice(voice)->playCount, 2);
}

TEST_F(NullAudioBackendTest, ANonLoopingVoiceStopsAtTheEndAndALoopingOneWraps) {
    ef::VoiceId looping = audio.createVoice();
    audio.play(voice, clip, 1.0f, 1.0f, false);
    audio.play(looping, clip, 1.0f, 1.0f, true);
    audio.update(0.99f);
    EXPECT_TRUE(audio.isPlaying(voice));
    // Both voices reach 1.25 s of a 1 s clip: the one-shot stops and rewinds to 0, the loop
    // carries on at 0.25.
    audio.update(0.26f);
    EXPECT_EQ(audio.state(voice), State::Stopped);
    EXPECT_FLOAT_EQ(audio.positionSeconds(voice), 0.0f);
    EXPECT_TRUE(audio.isPlaying(looping));
    EXPECT_NEAR(audio.positionSeconds(looping), 0.25f, 1e-4f);

    // Turning the loop off lets it run out at the next end.
    audio.setLoop(looping, false);
    // From 0.25 s this reaches 1.05 s, just past the end, where the voice now stops instead of
    // wrapping.
    audio.update(0.8f);
    EXPECT_EQ(audio.state(looping), State::Stopped);
}

TEST_F(NullAudioBackendTest, StartAndSeekAreClampedIntoTheClip) {
    audio.play(voice, clip, 1.0f, 1.0f, false, 0.4f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.4f, 1e-5f);
    audio.seek(voice, 0.9f);
    EXPECT_NEAR(audio.positionSeconds(voice), 0.9f, 1e-5f);
    // Before the start is held at 0, and the voice goes on playing from there.
    audio.seek(voice, -3.0f);
    EXPECT_FLOAT_EQ(audio.positionSeconds(voice), 0.0f);
    audio.seek(voice, 7.0f);  // past the end of a one-shot: it is over
    EXPECT_EQ(audio.state(voice), State::Stopped);

    audio.play(voice, clip, 1.0f, 1.0f, true, 2.5f);  // a loop wraps its start
    // The start of 2.5 s is two whole loops and a half, which leaves 0.5.
    EXPECT_NEAR(audio.positionSeconds(voice), 0.5f, 1e-5f);
    audio.stop(voice);
    audio.seek(voice, 0.5f);  // a stopped voice has no playing point to move
    EXPECT_EQ(audio.state(voice), State::Stopped);
}

TEST_F(NullAudioBackendTest, AMissingOrEmptyClipPlaysNothing) {
    audio.play(voice, nullptr, 1.0f, 1.0f, false);
    EXPECT_EQ(audio.state(voice), State::Stopped);
    // Asked to loop, because a clip of length zero has no length to wrap around and must not count
    // as playing.
    audio.play(voice, AudioClip::make("empty", 1000, {}), 1.0f, 1.0f, true);
    EXPECT_EQ(audio.state(voice), State::Stopped);
    audio.update(1.0f);
    // A refused play is not counted as a start.
    EXPECT_EQ(audio.voice(voice)->playCount, 0);

    // A source that was playing and is given no clip goes quiet.
    audio.play(voice, clip, 1.0f, 1.0f, true);
    audio.play(voice, nullptr, 1.0f, 1.0f, true);
    EXPECT_EQ(audio.state(voice), State::Stopped);
}

TEST_F(NullAudioBackendTest, VolumePitchAndMasterVolumeAreClamped) {
    // NaN compares false with everything, so a plain range check can let it through. It has to end
    // as volume 0 and pitch 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float volume, pitch, wantVolume, wantPitch;
    };
    // Too large goes to the upper limit and negative to 0. Each pair is given through play and
    // again through the setters, and the volume also as master volume, so all these ways in must
    // agree.
    for (Case c : {Case{0.5f, 1.0f, 0.5f, 1.0f}, Case{2.0f, 9.0f, 1.0f, AudioBackend::kMaxPitch},
                   Case{-1.0f, -2.0f, 0.0f, 0.0f}, Case{nan, nan, 0.0f, 1.0f}}) {
        audio.play(voice, clip, c.volume, c.pitch, false);
        EXPECT_FLOAT_EQ(audio.voice(voice)->volume, c.wantVolume) << c.volume;
        EXPECT_FLOAT_EQ(audio.voice(voice)->pitch, c.wantPitch) << c.pitch;
        audio.setVolume(voice, c.volume);
        audio.setPitch(voice, c.pitch);
        EXPECT_FLOAT_EQ(audio.voice(voice)->volume, c.wantVolume) << c.volume;
        EXPECT_FLOAT_EQ(audio.voice(voice)->pitch, c.wantPitch) << c.pitch;
        audio.setMasterVolume(c.volume);
        EXPECT_FLOAT_EQ(audio.masterVolume(), c.wantVolume) << c.volume;
    }
    // Pitch 0 holds the playing point without stopping the voice.
    audio.play(voice, clip, 1.0f, 0.0f, false, 0.2f);
    // A full second at pitch 0 moves nothing: the position stays at the 0.2 s start and the voice
    // still counts as playing.
    audio.update(1.0f);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_NEAR(audio.positionSeconds(voice), 0.2f, 1e-5f);
}

TEST_F(NullAudioBackendTest, UnknownAndDestroyedVoicesAreIgnored) {
    audio.play(voice, clip, 1.0f, 1.0f, true);
    audio.destroyVoice(voice);
    EXPECT_EQ(audio.voiceCount(), 0u);
    // Three kinds of bad id: one that was valid until destroyed, the "no voice" value, and one
    // that was not handed out here.
    for (ef::VoiceId id : {voice, ef::kNoVoice, ef::VoiceId{999999}}) {
        audio.play(id, clip, 1.0f, 1.0f, false);
        audio.pause(id);
        audio.resume(id);
        audio.setVolume(id, 0.5f);
        audio.setPosition(id, {1.0f, 2.0f, 3.0f});
        audio.seek(id, 0.5f);
        audio.stop(id);
        audio.destroyVoice(id);
        // Queries on such an id still have an answer: stopped, at 0, with a null record that
        // callers must check before reading.
        EXPECT_EQ(audio.state(id), State::Stopped);
        EXPECT_FLOAT_EQ(audio.positionSeconds(id), 0.0f);
        EXPECT_EQ(audio.voice(id), nullptr);
    }
}

TEST_F(NullAudioBackendTest, RecordsStartOrderPlacementAndListener) {
    ef::VoiceId second = audio.createVoice();
    audio.play(second, clip, 1.0f, 1.0f, false);
    audio.play(voice, clip, 1.0f, 1.0f, false);
    // The second voice was created later but started first, so this order can come only from the
    // starts, not from creation.
    EXPECT_LT(audio.voice(second)->lastPlay, audio.voice(voice)->lastPlay);

    EXPECT_FALSE(audio.voice(voice)->spatial);  // game sounds are heard at the listener
    audio.setPosition(voice, {4.0f, 5.0f, 6.0f});
    // Giving a voice a position makes it spatial by itself; it takes an explicit call to turn that
    // off again.
    EXPECT_TRUE(audio.voice(voice)->spatial);
    EXPECT_EQ(audio.voice(voice)->worldPosition, glm::vec3(4.0f, 5.0f, 6.0f));
    audio.setSpatial(voice, false);
    EXPECT_FALSE(audio.voice(voice)->spatial);

    audio.setListener({1.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(audio.listenerPosition(), glm::vec3(1.0f, 0.0f, -2.0f));
}

TEST(AudioBackendCurrent, DefaultsToANullBackendAndVoiceIdsNeverRepeat) {
    // The current backend is shared by the whole program, so this holds only while earlier tests
    // in the same run have put the default back.
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioBackend::current()), nullptr);

    ef::VoiceId old = AudioBackend::current().createVoice();
    // Passing null installs a new silent backend, so there is a usable current one afterwards.
    AudioBackend& fresh = AudioBackend::setCurrent(nullptr);
    EXPECT_EQ(&fresh, &AudioBackend::current());
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&fresh), nullptr);
    // An id kept from the replaced backend means nothing to the new one.
    ef::VoiceId next = fresh.createVoice();
    // If numbering began again with each backend, the old id could name this new voice and the
    // play below would start it.
    EXPECT_NE(next, old);
    fresh.play(old, secondClip(), 1.0f, 1.0f, false);
    EXPECT_FALSE(fresh.isPlaying(old));
    EXPECT_NE(next, ef::kNoVoice);

    auto installed = std::make_unique<NullAudioBackend>();
    // The address is taken before the move, since the unique_ptr is empty afterwards and ownership
    // lies with the audio system.
    NullAudioBackend* raw = installed.get();
    EXPECT_EQ(&AudioBackend::setCurrent(std::move(installed)), raw);
    // Puts a default backend back for whatever test runs next; the raw pointer is not used after
    // this.
    AudioBackend::setCurrent(nullptr);
}

}  // namespace
