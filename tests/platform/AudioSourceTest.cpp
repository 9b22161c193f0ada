#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioListener.hpp"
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
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        ef::AudioListener::volume = 1.0f;
        ef::AudioListener::pause = false;
    }
    ~AudioSourceTest() override {
        ef::AudioListener::pause = false;
        ef::AudioBackend::setCurrent(nullptr);
    }

    ef::NullAudioBackend* audio = nullptr;
    ef::SceneObject& obj = emptyScene().createObject("dragon");
    ef::AudioSource& source = obj.addComponent<ef::AudioSource>();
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
    EXPECT_EQ(voice()->playCount, 1);
    source.unPause();  // twice is harmless
    source.play();     // play starts over
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(voice()->playCount, 2);
}

TEST_F(AudioSourceTest, UnPauseLeavesASourceThatWasNotPlayingSilent) {
    source.clip = twoSeconds();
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
    for (int i = 0; i < 6; ++i) source.playOneShot(twoSeconds("shot"), 0.5f);
    EXPECT_EQ(audio->voiceCount(), before + ef::AudioSource::kOneShotVoices);
    EXPECT_TRUE(source.isPlaying());  // the clip went on
    EXPECT_EQ(voice()->clip->name(), "breath");
    source.stop();
    stepFrames(1);
    EXPECT_FALSE(source.isPlaying());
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
    obj.setActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceOnADestroyedObjectStopsAndGivesItsVoiceBack) {
    source.clip = twoSeconds();
    source.play();
    const ef::VoiceId id = source.voice();
    ASSERT_NE(audio->voice(id), nullptr);
    ef::destroy(obj);
    stepFrames(1);
    EXPECT_EQ(audio->voice(id), nullptr);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceComesToLife) {
    ef::SceneObject& fire = scene().createObject("fire");
    fire.setActive(false);
    auto& s = fire.addComponent<ef::AudioSource>();
    s.clip = twoSeconds();
    s.loop = true;
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    fire.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    stepSeconds(2.5f);
    EXPECT_TRUE(s.isPlaying());  // looping
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceAndKeepsOwnPauses) {
    auto& other = scene().createObject("other").addComponent<ef::AudioSource>();
    source.clip = other.clip = twoSeconds();
    source.play();
    other.play();
    stepSeconds(0.25f);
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
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
    EXPECT_EQ(audio->listenerPosition(), ef::Vector3(1, 2, 3));
}

}  // namespace
