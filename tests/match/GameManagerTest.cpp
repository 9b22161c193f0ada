/*
 * Checks how the match controller answers the back key, the application pause and the HUD buttons,
 * and how pause, time scale, music and panels move together. A typical test loads the match
 * through the fixture, sets panels and flags on the live objects, triggers an event, steps frames
 * and reads the state back. The two parameterised tests keep their situations in tables. The last
 * tests time the blood overlay against scaled game time.
 */
#include <gtest/gtest.h>

#include "MatchFixture.hpp"
#include "match/PrefKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/time/Time.hpp"

namespace {

// Rows fill these flags by position and those left out stay false, so {false, false, true, true}
// means gameOver and rateUs. Inserting or reordering a field would silently change the rows below.
struct Screen {
    bool bulletMoving = false;
    bool pausePanel = false;  // shown, with the match paused as the pause button leaves it
    bool gameOver = false;
    bool rateUs = false;
    bool dragonMovie = false;
    bool revive = false;
    bool rewardedLifePref = false;
    bool rewardedLifePanel = false;
};

struct BackKeyCase {
    const char* name;
    Screen screen;
    bool pausedAfter;
    bool pausePanelAfter;
    bool rateUsAfter;
    int sceneAfter;
};

class BackKeyTest : public MatchFixture, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKeyTest, TakesTheFirstBranchThatApplies) {
    const BackKeyCase& c = GetParam();
    loadMatch();
    const Screen& s = c.screen;
    gm().bulletMoving = s.bulletMoving;
    if (s.pausePanel) {
        // Pausing through the controller also stops time. It leaves the panel hidden, so the next
        // line shows it as the button would.
        gm().pauseButtonClicked();
        gm().pausePanel->setActive(true);
    }
    gm().gameOverPanel->setActive(s.gameOver);
    // The fixture creates the rating panel active under the hidden game-over panel, so rows
    // without rateUs have to switch it off here.
    gm().RateUspanel->setActive(s.rateUs);
    gm().dragonMovie = s.dragonMovie;
    gm().RevivePanel->setActive(s.revive);
    ef::Prefs::setInt(PrefKeys::RewardedLife, s.rewardedLifePref ? 1 : 0);
    gm().RewardedLifePanel->setActive(s.rewardedLifePanel);

    pressBack();

    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), c.sceneAfter);
    // The menu scene is built empty, so it has no controller or sound manager for the remaining
    // checks.
    if (c.sceneAfter != 1) return;
    EXPECT_EQ(gm().gamePaused, c.pausedAfter);
    EXPECT_EQ(ef::Time::timeScale(), c.pausedAfter ? 0.0f : 1.0f);
    EXPECT_EQ(shown(gm().pausePanel), c.pausePanelAfter);
    EXPECT_EQ(gm().RateUspanel->activeSelf(), c.rateUsAfter);
    EXPECT_EQ(sounds().gameAudioSources[0]->isPaused(), c.pausedAfter);
}

// name, {bullet, pause, over, rateUs, movie, revive, pref, rewardedPanel}, paused, pausePanel, rateUs, scene
INSTANTIATE_TEST_SUITE_P(
    Situations, BackKeyTest,
    ::testing::Values(BackKeyCase{"ShotInFlightWithPausePanel", {true, true}, true, true, false, 1},
                      BackKeyCase{"ShotInFlightWhilePlaying", {true}, false, false, false, 1},
                      BackKeyCase{"PausePanelResumes", {false, true}, false, false, false, 1},
                      BackKeyCase{"PlayingPauses", {}, true, true, false, 1},
                      BackKeyCase{"GameOverClosesRating", {false, false, true, true}, false, false, false, 1},
                      BackKeyCase{"GameOverGoesToMenu", {false, false, true}, false, false, false, 0},
                      BackKeyCase{"AttackMovie", {false, false, false, false, true}, false, false, false, 1},
                      BackKeyCase{
                          "ReviveOffer", {false, false, false, false, false, true}, false, false, false, 1},
                      BackKeyCase{"RewardedLifeNotResumed",
                                  {false, false, false, false, false, false, true},
                                  false,
                                  false,
                                  false,
                                  1},
                      BackKeyCase{"RewardedLifePanel",
                                  {false, false, false, false, false, false, false, true},
                                  false,
                                  false,
                                  false,
                                  1}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The first press only closes the rating panel; the second finds it closed and leaves for the
// menu. pressBack releases the key in between, so the second counts as a new press.
TEST_F(MatchFixture, BackKeyOnGameOverClosesRatingThenGoesToMenu) {
    loadMatch();
    gm().gameOverPanel->setActive(true);
    gm().RateUspanel->setActive(true);
    pressBack();
    EXPECT_FALSE(gm().RateUspanel->activeSelf());
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 1);
    pressBack();
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 0);
}

TEST_F(MatchFixture, PausePanelNeverStandsOnTheReviveOffer) {
    loadMatch();
    gm().pauseButtonClicked();
    gm().pausePanel->setActive(true);
    gm().RevivePanel->setActive(true);
    // One tick is enough for the pause panel to be hidden once the revive panel is up. The pause
    // itself stays, so time remains at 0.
    stepFrames(1);
    EXPECT_FALSE(shown(gm().pausePanel));
    EXPECT_TRUE(gm().gamePaused);  // left as it was
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
}

// noLines and yesLines say how often each RewardPanel log line is expected. Ordinary play gives 1
// and 1, a shown rewarded-life panel gives 0 and 1, and an earned reward gives 0 and 0.
struct AppPauseCase {
    const char* name;
    bool status;
    bool gameOver;
    bool dragonMovie;
    bool rewardedLifePanel;
    bool userRewarded;
    bool revive;
    bool pausedAfter;
    bool pausePanelAfter;
    int noLines;
    int yesLines;
};

class AppPauseTest : public MatchFixture, public ::testing::WithParamInterface<AppPauseCase> {};

TEST_P(AppPauseTest, PausesOnLeavingOnly) {
    const AppPauseCase& c = GetParam();
    loadMatch();
    ui().gameOver = c.gameOver;
    gm().dragonMovie = c.dragonMovie;
    gm().RewardedLifePanel->setActive(c.rewardedLifePanel);
    revive().earned = c.userRewarded;
    gm().RevivePanel->setActive(c.revive);
    // Loading the scene may have logged already; clearing here makes the counts below cover the
    // pause alone.
    ef::Log::clearRecent();

    engine.postApplicationPause(c.status);
    stepFrames(1);

    EXPECT_EQ(logCount("Status"), 1);
    EXPECT_EQ(gm().gamePaused, c.pausedAfter);
    EXPECT_EQ(ef::Time::timeScale(), c.pausedAfter ? 0.0f : 1.0f);
    EXPECT_EQ(shown(gm().pausePanel), c.pausePanelAfter);
    EXPECT_EQ(logCount("RewardPanel.....No"), c.noLines);
    EXPECT_EQ(logCount("RewardPanel.....Yes"), c.yesLines);
    // Coming back resumes nothing.
    engine.postApplicationPause(false);
    stepFrames(1);
    EXPECT_EQ(gm().gamePaused, c.pausedAfter);
}

// name, status, over, movie, rewardedPanel, userRewarded, revive, paused, pausePanel, "No", "Yes"
INSTANTIATE_TEST_SUITE_P(
    Situations, AppPauseTest,
    ::testing::Values(
        AppPauseCase{"LeavingDuringPlay", true, false, false, false, false, false, true, true, 1, 1},
        AppPauseCase{"ComingBack", false, false, false, false, false, false, false, false, 0, 0},
        AppPauseCase{"AfterGameOver", true, true, false, false, false, false, false, false, 0, 0},
        AppPauseCase{"DuringAttackMovie", true, false, true, false, false, false, false, false, 0, 0},
        AppPauseCase{"RewardedLifePanelShown", true, false, false, true, false, false, true, false, 0, 1},
        AppPauseCase{"VideoPaidOut", true, false, false, false, true, false, true, false, 0, 0},
        // The panel shown by the handler is hidden by the tick of the same frame.
        AppPauseCase{"ReviveOfferShown", true, false, false, false, false, true, true, false, 1, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MatchFixture, PowerGunAtStartAndAfterRestart) {
    loadMatch();
    EXPECT_EQ(ui().totalLifes, 1000000000);
    EXPECT_FALSE(gm().lifesImages->activeSelf());
    EXPECT_EQ(gm().gunBox->getComponent<ef::MeshRenderer>()->material, gm().gunMaterial);

    gm().sliderCurrentValue = 5;  // marks this scene's controller
    ui().totalLifes = 7;
    gm().pauseButtonClicked();
    gm().restartButtonClicked();
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    // The home test needs one frame for a scene change; the extra one here gives the new scene
    // time to start, which is when the power gun is set up.
    stepFrames(2);

    // This check must be fatal, since gm() dereferences the instance and going on with null would
    // crash the test run.
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(gm().sliderCurrentValue, 0.0f);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(ui().totalLifes, 1000000000);
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_FALSE(gm().lifesImages->activeSelf());
}

TEST_F(MatchFixture, HudButtonsStayVisibleButIgnoreTapsWhileAShotFlies) {
    loadMatch();
    int taps = 0;
    for (auto* o : {&gm().pauseButton, &gm().zoomButton, &gm().dangerIcon})
        (*o)->getComponent<ef::Button>()->onClick.addListener([&taps] { ++taps; });

    gm().bulletMovement();
    EXPECT_TRUE(gm().bulletMoving);
    for (auto* o : {&gm().pauseButton, &gm().zoomButton, &gm().dangerIcon}) {
        EXPECT_TRUE((*o)->activeSelf());
        EXPECT_FALSE((*o)->getComponent<ef::Button>()->click());
    }
    gm().bulletStop();
    EXPECT_FALSE(gm().bulletMoving);
    for (auto* o : {&gm().pauseButton, &gm().zoomButton, &gm().dangerIcon})
        EXPECT_TRUE((*o)->getComponent<ef::Button>()->click());
    // The three buttons were clicked twice each, but only the clicks after bulletStop reach the
    // listener, so 3 and not 6.
    EXPECT_EQ(taps, 3);
}

TEST_F(MatchFixture, PauseAndResumeGoTogetherWithTimeScaleAndClearTheRewardedLife) {
    loadMatch();
    ef::Prefs::setInt(PrefKeys::RewardedLife, 1);
    revive().earned = true;
    gm().pauseButtonClicked();
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    EXPECT_FALSE(shown(gm().pausePanel));  // the pause button shows it, not the controller

    gm().resumeButtonĆlicked();
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RewardedLife), 0);
    EXPECT_FALSE(revive().earned);
}

TEST_F(MatchFixture, ReviveRequestMarksThePreferenceAndAsksForTheVideo) {
    loadMatch();
    gm().gameRevive();
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 1);
    EXPECT_TRUE(revive().taken);
}

TEST_F(MatchFixture, HomeGoesToTheMenuAtFullSpeed) {
    loadMatch();
    gm().pauseButtonClicked();
    gm().homeButtonClicked();
    // Checked before the frame that changes the scene: the pause's time scale of 0 must not follow
    // the player into the menu.
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    stepFrames(1);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 0);
}

class BloodFlashTest : public MatchFixture {
  protected:
    // The fixture's scene has no blood overlay, so the tests that need one add it after loadMatch.
    // The single Idle state has no clip; the tests follow only the State integer, 1 while the
    // flash runs and 0 afterwards.
    ef::Animator& addOverlay() {
        ef::SceneObject& blood = scene().createObject("dragonBlood");
        auto& anim = blood.addComponent<ef::Animator>();
        anim.addState("Idle", nullptr);
        gm().dragonBlood = blood;
        return anim;
    }
};

TEST_F(BloodFlashTest, LastsPointTwoSecondsOfScaledTime) {
    loadMatch();
    ef::Animator& anim = addOverlay();
    gm().showDragonBlood();
    EXPECT_EQ(anim.getInteger("State"), 1);
    // The steps straddle the 0.2 s limit: 0.15 s is still inside, 0.15 + 0.1 = 0.25 s is past it.
    stepSeconds(0.15f);
    EXPECT_EQ(anim.getInteger("State"), 1);
    stepSeconds(0.1f);
    EXPECT_EQ(anim.getInteger("State"), 0);
}

TEST_F(BloodFlashTest, StretchesInSlowMotion) {
    loadMatch();
    ef::Animator& anim = addOverlay();
    // At half speed 0.2 s of game time takes 0.4 s of real time. After 0.3 s the flash is still
    // on; after 0.45 s, or 0.225 s of game time, it has ended.
    ef::Time::setTimeScale(0.5f);
    gm().startRoutine(gm().playDragonBloodAnimation());
    stepSeconds(0.3f);  // 0.15 s of game time
    EXPECT_EQ(anim.getInteger("State"), 1);
    stepSeconds(0.15f);
    EXPECT_EQ(anim.getInteger("State"), 0);
}

}  // namespace
