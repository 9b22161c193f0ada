/*
 * Plays the match scene through its buttons, the back key and the managers' public fields, then
 * checks which panels, scores and stored values follow. Every test starts on a newly loaded game
 * scene, because SetUp() loads it before the body runs. gm() and ui() look up the current
 * instances at each call, so they stay usable after a restart has replaced the scene. Checks that
 * follow an action without a step demand the effect at once; the others give the scene a few
 * frames or seconds first.
 */
#include <gtest/gtest.h>

#include "GameScenario.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SoundManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"

namespace {

class MatchScenario : public GameScenario {
  protected:
    // A fatal failure inside loadGame() keeps GoogleTest from running the body, so the tests may
    // use gm() and ui() without checking them. The default argument marks the first attack movie
    // as seen.
    void SetUp() override { loadGame(); }
};

TEST_F(MatchScenario, MatchStartsWithThePowerGunAndEveryPanelClosed) {
    ASSERT_NE(GameManager::instance, nullptr);
    ASSERT_NE(GameUI::instance, nullptr);
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(ui().totalLifes, 1000000000);
    EXPECT_FALSE(shown(gm().lifesImages));
    if (gm().gunBox) {
        EXPECT_EQ(gm().gunBox->getComponent<ef::MeshRenderer>()->material, gm().gunMaterial);
    }
    // shown() is false for a null panel, so a panel that is not there counts as closed. The name
    // is read only when a check fails, and then the panel exists.
    for (auto* p : {&gm().pausePanel, &gm().gameOverPanel, &gm().RevivePanel, &gm().RewardedLifePanel})
        EXPECT_FALSE(shown(*p)) << (*p)->name;
    EXPECT_FALSE(gm().gamePaused);
}

TEST_F(MatchScenario, PauseMenuResumesRestartsAndGoesHome) {
    ASSERT_TRUE(tap("pauseButton"));
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_TRUE(shown(gm().pausePanel));
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);

    ASSERT_TRUE(tap("resumeButton"));
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_FALSE(shown(gm().pausePanel));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);

    // The back key opens the same menu; restart reloads the match with the power gun again.
    ef::Input::keyDown(ef::Key::Escape);
    stepFrames(1);
    ef::Input::keyUp(ef::Key::Escape);
    ASSERT_TRUE(shown(gm().pausePanel));
    gm().sliderCurrentValue = 5;  // marks this scene's controller
    // A second mark, on GameUI: the full count found after the restart cannot be a leftover of
    // these 3 lives.
    ui().totalLifes = 3;
    ASSERT_TRUE(tap("restartButton"));
    stepFrames(2);
    EXPECT_EQ(gm().sliderCurrentValue, 0.0f);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(ui().totalLifes, 1000000000);
    // Restart was tapped while the pause held the time scale at 0, so this shows that the new
    // match does not start frozen.
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);

    ASSERT_TRUE(tap("pauseButton"));
    ASSERT_TRUE(tap("homeButton"));
    stepFrames(1);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 0);
}

TEST_F(MatchScenario, KillScoreReachesTheBoardWhenThePopUpEnds) {
    // The score itself counts at once, while the board waits for the pop-up: score is 10 and
    // scoreText still "0" until the animation is over.
    ui().increaseScore(10);
    EXPECT_EQ(ui().score, 10);
    EXPECT_TRUE(shown(ui().scoreAnimObject));
    EXPECT_EQ(ui().scoreAnimObject->getComponent<ef::Text>()->text, "+10");
    EXPECT_EQ(ui().scoreText->text, "0");
    stepSeconds(1.5f);
    EXPECT_EQ(ui().scoreText->text, "10");
    EXPECT_FALSE(shown(ui().scoreAnimObject));

    // A second kill plays the pop-up again.
    ui().increaseScore(20);
    stepSeconds(1.5f);
    EXPECT_EQ(ui().scoreText->text, "30");
}

TEST_F(MatchScenario, BloodFlashShowsTheOverlayBriefly) {
    // The overlay is hidden by a scale of 0, not by deactivating it, so the test reads localScale
    // instead of calling shown().
    ef::SceneObject& blood = *gm().dragonBlood;
    stepFrames(1);
    EXPECT_EQ(blood.transform().localScale.x, 0.0f);
    gm().showDragonBlood();
    stepFrames(2);
    EXPECT_EQ(blood.transform().localScale.x, 1.0f);
    stepSeconds(0.3f);
    EXPECT_EQ(blood.transform().localScale.x, 0.0f);
}

TEST_F(MatchScenario, DecliningTheReviveShowsTheGameOverScreenWithTheBestScore) {
    // The stored best of 25 is below the score of 40, so the game-over screen must both show 40
    // and store it.
    ef::Prefs::setInt(PrefKeys::HH, 25);
    ui().score = 40;
    ui().totalLifes = 1;
    ui().checkGameOver();
    ASSERT_TRUE(shown(gm().RevivePanel));
    // The back key does nothing while the offer is up.
    ef::Input::keyDown(ef::Key::Escape);
    stepFrames(1);
    ef::Input::keyUp(ef::Key::Escape);
    EXPECT_FALSE(shown(gm().pausePanel));

    ASSERT_TRUE(tap("reviveDeclineButton"));
    stepFrames(1);
    EXPECT_TRUE(ui().gameOver);
    EXPECT_TRUE(shown(gm().gameOverPanel));
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_EQ(ui().BestScoreText->text, "40");
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::HH), 40);

    ASSERT_TRUE(tap("rateUsButton"));
    EXPECT_TRUE(shown(gm().RateUspanel));
    ef::Input::keyDown(ef::Key::Escape);
    stepFrames(1);
    ef::Input::keyUp(ef::Key::Escape);
    EXPECT_FALSE(shown(gm().RateUspanel));
    // Home is on the game-over screen, which is reachable again once the back key has closed the
    // rating panel.
    ASSERT_TRUE(tap("homeButton"));
    stepFrames(1);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 0);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OldHzap), 1);
}

// The scene hands the game-over screen what it hides of the rifle, the touch controls and the
// spawner.
TEST_F(MatchScenario, TheGameOverScreenHidesTheScopeTheZoomFrameAndTheBlinkingHelp) {
    // Zooming first puts the lens and the frame up; without it the checks after the end of the
    // game would pass with nothing to hide.
    ASSERT_TRUE(tap("zoomButton"));
    stepFrames(2);
    ef::SceneObject* lens = Gun::instance->zoomLence.get();
    ef::SceneObject* frame = FPSInputControllerMobile::instance->zoomUIBackImage.get();
    ef::SceneObject* help = DragonSpawn::instance->helpTextBlinking.get();
    ASSERT_TRUE(lens && frame && help);
    // Switched on by hand, so that the test does not depend on when the spawner would show it.
    help->setActive(true);
    EXPECT_TRUE(lens->activeSelf());
    EXPECT_TRUE(frame->activeSelf());

    ui().EndtheGame();
    EXPECT_FALSE(frame->activeSelf());  // at once
    // The lens and the help text are allowed one frame to go, unlike the zoom frame, which must be
    // gone when EndtheGame() returns.
    stepFrames(1);
    EXPECT_FALSE(lens->activeSelf());
    EXPECT_FALSE(help->activeSelf());
}

}  // namespace
