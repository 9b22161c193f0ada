// The match's music and the dragons' wings in the real game scene: the music changes with the
// attack wave and its horn call sounds once, and every one of them keeps to the sound switch
// and the pause.
#include <gtest/gtest.h>

#include <memory>

#include "match/GameManager.hpp"
#include "match/MatchMusic.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BuildList.hpp"
#include "support/SceneFixture.hpp"

namespace {

class MatchSoundScenario : public SceneFixture {
  protected:
    void start(int soundSwitch) {
        ef::PreferencesStore::resetShared();
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        ef::Prefs::setInt(PrefKeys::SC, soundSwitch);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Prefs::setInt(PrefKeys::ATM, 1);
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(1);
        stepFrames(2);
        music = scene().findObjectOfType<MatchMusic>();
        ASSERT_NE(music, nullptr);
    }
    ~MatchSoundScenario() override {
        ef::AudioBackend::setCurrent(nullptr);
        ef::PreferencesStore::resetShared();
    }
    // How loud the source is heard now (0 when not playing).
    float heard(const ef::Ref<ef::AudioSource>& s) {
        const auto* v = audio->voice(s->voice());
        return v && v->state == ef::AudioBackend::State::Playing ? v->volume : 0.0f;
    }
    ef::NullAudioBackend* audio = nullptr;
    MatchMusic* music = nullptr;
};

TEST_F(MatchSoundScenario, TheMusicTurnsToTheWavePieceWithAHornCallAndBack) {
    start(1);
    EXPECT_GT(heard(music->calm), 0.3f);
    EXPECT_EQ(heard(music->wave), 0.0f);
    ASSERT_TRUE(music->waveBanner);
    music->waveBanner->setActive(true);  // the wave's banner goes up
    stepFrames(1);
    EXPECT_TRUE(music->cue->isPlaying());
    const int calls = audio->voice(music->cue->voice())->playCount;
    stepSeconds(2);
    EXPECT_EQ(heard(music->calm), 0.0f);
    EXPECT_GT(heard(music->wave), 0.5f);
    EXPECT_EQ(audio->voice(music->cue->voice())->playCount, calls) << "one call a wave";
    music->waveBanner->setActive(false);
    stepSeconds(2);
    EXPECT_GT(heard(music->calm), 0.3f);
    EXPECT_EQ(heard(music->wave), 0.0f);
    // Paused, the music holds; resumed, it goes on.
    ef::Button* pause = ef::ui::findButton(scene(), "pauseButton");
    ASSERT_TRUE(pause && pause->click());
    stepFrames(2);
    EXPECT_TRUE(music->calm->isPaused());
    ASSERT_TRUE(ef::ui::findButton(scene(), "resumeButton")->click());
    stepFrames(2);
    EXPECT_TRUE(music->calm->isPlaying());
}

TEST_F(MatchSoundScenario, WithTheSoundSwitchOffNothingOfItIsHeard) {
    start(0);
    music->waveBanner->setActive(true);
    stepSeconds(3);
    EXPECT_EQ(heard(music->calm), 0.0f);
    EXPECT_EQ(heard(music->wave), 0.0f);
    EXPECT_FALSE(music->cue->isPlaying());
    // A dragon's wings: placed at the dragon, and silent with the switch off.
    ASSERT_TRUE(stepUntil([&] { return scene().find("WingBeats") != nullptr; }, 60));
    stepFrames(2);
    auto* wings = scene().find("WingBeats")->getComponent<ef::AudioSource>();
    EXPECT_GT(wings->spatialBlend, 0.0f);
    EXPECT_TRUE(wings->isPlaying());
    EXPECT_EQ(audio->voice(wings->voice())->volume, 0.0f);
    // The rifle's shot is silent too.
    ef::AudioSource* rifle =
        scene().find("Rifle") ? scene().find("Rifle")->getComponent<ef::AudioSource>() : nullptr;
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(rifle->mute);
    ef::Prefs::setInt(PrefKeys::SC, 1);
    stepFrames(2);
    EXPECT_GT(audio->voice(wings->voice())->volume, 0.5f);
    EXPECT_TRUE(audio->voice(wings->voice())->spatial);
    EXPECT_FALSE(rifle->mute);
}

}  // namespace
