/*
 * Drives an audio source component against a null backend whose voices are plain records, so
 * playback can be checked without a sound device. The fixture installs a new backend and puts the
 * listener's static settings back to full volume and unpaused before a test starts. Tests set
 * fields on the source, step the engine, then read the outcome from the source itself or from its
 * voice record. Listener, mixer and backend are global state, so what a test changes there has to
 * be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Two seconds at 1000 Hz: positions read as whole milliseconds.
ef::AudioClipPtr twoSeconds(const char* name = "roar") {
    return ef::AudioClip::make(name, 1000, std::vector<float>(2000, 0.1f));
}

class AudioSourceTest : public SceneFixture {
  protected:
    AudioSourceTest() {
        // The member initializers below have already run by now, so `obj` and `source` exist
        // before this backend is current. Nothing may start playing until this body is done, or
        // its voice would not be in `audio`.
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        ef::AudioListener::volume = 1.0f;
        ef::AudioListener::pause = false;
    }
    ~AudioSourceTest() override {
        // This body runs before the members and the base fixture go, so the scene may still hold
        // sources when the backend is taken away. `audio` must not be used afterwards.
        ef::AudioListener::pause = false;
        ef::AudioBackend::setCurrent(nullptr);
    }

    // Not owned: the backend was handed over to AudioBackend as a unique_ptr.
    ef::NullAudioBackend* audio = nullptr;
    ef::SceneObject& obj = emptyScene().createObject("dragon");
    ef::AudioSource& source = obj.addComponent<ef::AudioSource>();
    // Looks the record up by the source's current id at each call rather than keeping a pointer,
    // which could outlive the voice.
    const ef::NullAudioBackend::Voice* voice() const { return audio->voice(source.voice()); }
};

TEST_F(AudioSourceTest, PauseKeepsThePlaceAndUnPauseGoesOnFromIt) {
    source.clip = twoSeconds();
    source.play();
    stepSeconds(0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    stepSeconds(3.0f);  // longer than the clip: a pause must not let it run out
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
    source.unPause();
    stepSeconds(0.25f);
    EXPECT_NEAR(source.time(), 0.75f, 0.02f);
    // A count of one shows that unPause went on with the same playback; the restart below raises
    // it to two.
    EXPECT_EQ(voice()->playCount, 1);
    source.unPause();  // twice is harmless
    source.play();     // play starts over
    // No frame has been stepped since play, so the position must go back to zero within the call
    // itself.
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(voice()->playCount, 2);
}

TEST_F(AudioSourceTest, UnPauseLeavesASourceThatWasNotPlayingSilent) {
    source.clip = twoSeconds();
    // Pausing a source that never played must not leave a mark that unPause would take as
    // something to resume.
    source.pause();
    source.unPause();
    stepFrames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PitchSpeedsPlaybackAndFieldChangesReachThePlayingVoice) {
    source.clip = twoSeconds();
    source.pitch = 2.0f;
    source.play();
    stepSeconds(0.5f);
    EXPECT_NEAR(source.time(), 1.0f, 0.04f);
    source.pitch = 0.5f;  // the gun follows the time scale this way, every frame
    source.volume = 0.25f;
    stepSeconds(0.5f);
    // Half a second at pitch 2 covers 1.0 s of the clip, half a second at 0.5 another 0.25 s: 1.25
    // s in all.
    EXPECT_NEAR(source.time(), 1.25f, 0.04f);
    EXPECT_FLOAT_EQ(voice()->pitch, 0.5f);
    EXPECT_FLOAT_EQ(voice()->volume, 0.25f);
    source.mute = true;
    stepFrames(1);
    EXPECT_FLOAT_EQ(voice()->volume, 0.0f);
    EXPECT_TRUE(source.isPlaying());  // muted, not stopped
}

TEST_F(AudioSourceTest, SoundRunsOnRealTimeWhileTheGameIsPaused) {
    source.clip = twoSeconds();
    source.play();
    ef::Time::setTimeScale(0);
    stepSeconds(0.5f);
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipOnAShortPool) {
    source.clip = twoSeconds("breath");
    source.play();
    const std::size_t before = audio->voiceCount();
    // The voice count must grow by the pool's size, not by the number of shots, so a shot that
    // finds the pool full has to reuse one of its voices.
    for (int i = 0; i < 6; ++i) source.playOneShot(twoSeconds("shot"), 0.5f);
    EXPECT_EQ(audio->voiceCount(), before + ef::AudioSource::kOneShotVoices);
    EXPECT_TRUE(source.isPlaying());  // the clip went on
    EXPECT_EQ(voice()->clip->name(), "breath");
    source.stop();
    stepFrames(1);
    EXPECT_FALSE(source.isPlaying());
    // Unlike pause, stop gives up the place in the clip.
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothingAndDisablingStopsIt) {
    source.clip = twoSeconds();
    source.setEnabled(false);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // Deactivating the object has to silence the source inside this call, as no frame runs before
    // the check.
    obj.setActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceOnADestroyedObjectStopsAndGivesItsVoiceBack) {
    source.clip = twoSeconds();
    source.play();
    // The id is saved first because `source` is a dangling reference once its object is gone.
    const ef::VoiceId id = source.voice();
    // Without this check the final null could also mean that the voice was never there.
    ASSERT_NE(audio->voice(id), nullptr);
    ef::destroy(obj);
    stepFrames(1);
    EXPECT_EQ(audio->voice(id), nullptr);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceComesToLife) {
    ef::SceneObject& fire = scene().createObject("fire");
    // The object is inactive while the source is added and set up, so playOnAwake is already true
    // when the source wakes.
    fire.setActive(false);
    auto& s = fire.addComponent<ef::AudioSource>();
    s.clip = twoSeconds();
    s.loop = true;
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    fire.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    // Longer than the 2 s clip, so only looping can keep it playing.
    stepSeconds(2.5f);
    EXPECT_TRUE(s.isPlaying());  // looping
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceAndKeepsOwnPauses) {
    auto& other = scene().createObject("other").addComponent<ef::AudioSource>();
    source.clip = other.clip = twoSeconds();
    source.play();
    other.play();
    stepSeconds(0.25f);
    // Two pauses overlap here. `source` is held at 0.25 by the listener alone and then gains 0.25
    // to reach 0.5; `other` stays at 0.25 because lifting the listener's pause must not lift its
    // own.
    other.pause();
    ef::AudioListener::pause = true;
    stepSeconds(0.5f);
    EXPECT_NEAR(source.time(), 0.25f, 0.03f);
    ef::AudioListener::pause = false;
    stepSeconds(0.25f);
    EXPECT_NEAR(source.time(), 0.5f, 0.03f);
    EXPECT_TRUE(other.isPaused());  // its own pause still holds
    EXPECT_NEAR(other.time(), 0.25f, 0.03f);
}

TEST_F(AudioSourceTest, MasterVolumeAndListenerPlaceReachTheDevice) {
    auto& ears = scene().createObject("camera").addComponent<ef::AudioListener>();
    ears.transform().localPosition = {1, 2, 3};
    ef::AudioListener::volume = 0.5f;
    source.clip = twoSeconds();
    source.play();
    stepFrames(1);
    // The sound switch's volume, with the master bus's headroom.
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f * ef::AudioMixer::kHeadroom);
    EXPECT_EQ(audio->listenerPosition(), ef::Vector3(1, 2, 3));
}

TEST_F(AudioSourceTest, APlacedSourcesReachGoesToItsVoicesAndFollowsChanges) {
    source.clip = twoSeconds();
    source.spatialBlend = 1;
    source.minDistance = 120;
    source.play();
    source.playOneShot(twoSeconds());
    stepFrames(1);
    EXPECT_FLOAT_EQ(audio->voice(source.voice())->minDistance, 120);
    int oneShots = 0;
    // The source does not hand out its one-shot ids here, so the low ids are searched. Ids without
    // a voice give null, and playCount leaves out voices that have not been used.
    for (ef::VoiceId v = 1; v < 64; ++v)
        if (const auto* voice = audio->voice(v); voice && v != source.voice() && voice->playCount > 0) {
            EXPECT_FLOAT_EQ(voice->minDistance, 120);
            ++oneShots;
        }
    // Guards against the loop matching nothing and so checking nothing.
    EXPECT_EQ(oneShots, 1);
    source.minDistance = 40;
    stepFrames(1);
    EXPECT_FLOAT_EQ(audio->voice(source.voice())->minDistance, 40);
}

TEST_F(AudioSourceTest, ThePlayersVolumesReachPlayingVoicesWithinTheFrame) {
    ef::AudioListener::volume = 1.0f;
    source.clip = twoSeconds();
    source.volume = 0.8f;
    source.play();
    source.playOneShot(twoSeconds(), 0.5f);
    auto& tune = scene().createObject("tune").addComponent<ef::AudioSource>();
    tune.bus = ef::AudioBus::Music;
    tune.clip = twoSeconds();
    tune.play();
    stepFrames(1);
    struct Case {
        float master, music, effects;
    };
    // In the second case the clip's voice gets 0.8 * 0.25 = 0.2 and the one-shot 0.8 * 0.5 * 0.25
    // = 0.1, while the tune stays at 1. The master value shows up at the device alone, never in a
    // voice's volume.
    for (const Case& c : {Case{1, 1, 1}, Case{0.5f, 1, 0.25f}, Case{1, 0.3f, 0}, Case{0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.master) + " " + std::to_string(c.music) + " " +
                     std::to_string(c.effects));
        ef::AudioMixer::setMasterVolume(c.master);
        ef::AudioMixer::setBusVolume(ef::AudioBus::Music, c.music);
        ef::AudioMixer::setBusVolume(ef::AudioBus::Effects, c.effects);
        stepFrames(1);
        EXPECT_FLOAT_EQ(audio->masterVolume(), c.master * ef::AudioMixer::kHeadroom);
        EXPECT_FLOAT_EQ(audio->voice(source.voice())->volume, 0.8f * c.effects);
        EXPECT_FLOAT_EQ(audio->voice(tune.voice())->volume, c.music);
        // No product of these volumes is negative, so -1 makes the check fail if no one-shot is
        // still playing.
        float oneShot = -1;
        for (ef::VoiceId v = 1; v < 64; ++v)
            if (const auto* voice = audio->voice(v); voice && v != source.voice() && v != tune.voice() &&
                                                     voice->state == ef::AudioBackend::State::Playing)
                oneShot = voice->volume;
        EXPECT_FLOAT_EQ(oneShot, 0.8f * 0.5f * c.effects);
    }
    // The mixer's volumes are static and would carry over into later tests.
    ef::AudioMixer::reset();
}

}  // namespace
