/*
 * Loads a match and checks how its sound manager sets volumes, holds and resumes sources, and
 * starts single sounds. The sound preference has to be written before the match is loaded, because
 * the volumes are read right after creation. For the single sounds, the tests assign their own
 * sources and clips to the manager and then look at what those sources play.
 */
#include <gtest/gtest.h>

#include "MatchFixture.hpp"
#include "match/PrefKeys.hpp"

namespace {

class SoundManagerTest : public MatchFixture {
  protected:
    // Looked up anew on each call, so a test that loads the match several times reads the sources
    // of the latest one. Both lists need at least one entry.
    ef::AudioSource& music() { return *sounds().gameAudioSources[0]; }
    ef::AudioSource& ev() { return *sounds().evAudioSources[0]; }
};

TEST_F(SoundManagerTest, SoundSwitchSetsBothGroupsOnceAtCreation) {
    // Only the value 1 means sound on; 5 shows that other non-zero values count as off.
    for (const int sc : {0, 1, 5}) {
        ef::Prefs::setInt(PrefKeys::SC, sc);
        loadMatch();
        const float expected = sc == 1 ? 1.0f : 0.0f;
        EXPECT_EQ(music().volume, expected) << "SC " << sc;
        EXPECT_EQ(ev().volume, expected) << "SC " << sc;
    }
}

TEST_F(SoundManagerTest, PauseHoldsEveryListedSourceWhereItWasAndResumeGoesOn) {
    ef::Prefs::setInt(PrefKeys::SC, 1);
    loadMatch();
    // A source outside the two groups plays on through a pause.
    auto& outside = scene().createObject("outside").addComponent<ef::AudioSource>();
    outside.clip = tone("outside", 10);
    outside.play();
    stepSeconds(0.5f);
    // One source has to be playing and the other silent before the pause, or the resume checks
    // below could not tell "goes on" from "started by the resume".
    ASSERT_TRUE(music().isPlaying());
    ASSERT_FALSE(ev().isPlaying());

    gm().pauseButtonClicked();
    const float heldAt = music().time();
    // Time keeps running for the outside source here, so an unchanged music position comes from
    // the pause and not from a stopped clock.
    stepSeconds(0.5f);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().time(), heldAt);
    EXPECT_TRUE(outside.isPlaying());

    gm().resumeButtonĆlicked();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FALSE(ev().isPlaying());  // was silent, stays silent
    stepSeconds(0.5f);
    EXPECT_GT(music().time(), heldAt);
}

TEST_F(SoundManagerTest, OneShotsShareTheDragonSourceAndCutEachOtherOff) {
    loadMatch();
    auto& dragon = scene().createObject("dragon").addComponent<ef::AudioSource>();
    sounds().dragonAudioSource = dragon;
    sounds().dragonRoarClip = tone("roar", 3);
    sounds().dragonDieClip = tone("die", 3);
    sounds().makeDragonRoar();
    stepSeconds(0.5f);
    sounds().makeDragonDeadSound();
    EXPECT_EQ(dragon.clip, sounds().dragonDieClip);
    EXPECT_TRUE(dragon.isPlaying());
    // The roar was half a second in when it was cut off, so a time under 0.1 shows the new clip
    // began at its start instead of taking over the old position.
    EXPECT_LT(dragon.time(), 0.1f);
}

TEST_F(SoundManagerTest, PlayerDeathSetsBothClipsThenPlaysBoth) {
    loadMatch();
    auto& cry = scene().createObject("player").addComponent<ef::AudioSource>();
    auto& fire = scene().createObject("playerFire").addComponent<ef::AudioSource>();
    sounds().player = cry;
    sounds().playerFire = fire;
    // Two different clips, so a mix-up between the two sources would show in the clip checks.
    sounds().mandead = tone("cry", 2);
    sounds().manFire = tone("fire", 2);
    sounds().makeplayerDeadSound();
    EXPECT_EQ(cry.clip, sounds().mandead);
    EXPECT_EQ(fire.clip, sounds().manFire);
    EXPECT_TRUE(cry.isPlaying());
    EXPECT_TRUE(fire.isPlaying());
    sounds().makeplayerDeadSoundStop();
    EXPECT_FALSE(cry.isPlaying());
    EXPECT_FALSE(fire.isPlaying());
}

}  // namespace
