/*
 * Checks the HUD's side of a match: what a shot costs, when the revive or game-over screen
 * appears, the life icons, the best score and the buttons that leave the scene. The tests load a
 * match through the fixture, change the HUD's public fields and call its methods directly.
 * loadMatch ends with the power gun's 1000000000 lives, so a test about running out sets
 * totalLifes after loading. Some effects come at once and others a frame later, so the place of
 * stepFrames matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "MatchFixture.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Random.hpp"
#include "platform/time/Time.hpp"

namespace {

// Empty when the text object is hidden, so one comparison checks both that the text is visible and
// what it says.
std::string shootTextShown(GameUI& ui) {
    if (!ui.shootText->activeSelf()) return {};
    return ui.shootText->getComponent<ef::Text>()->text;
}

TEST_F(MatchFixture, AHitCostsNothingAndClearsTheFlagSoTheNextMissCosts) {
    loadMatch();
    ui().hitted = true;
    ui().checkGameOver();
    EXPECT_FALSE(ui().hitted);
    EXPECT_EQ(ui().totalLifes, 1000000000);
    EXPECT_FALSE(ui().shootText->activeSelf());

    // The first call used up the hit, so this one counts as a miss although nothing else was set.
    ui().checkGameOver();
    EXPECT_EQ(ui().totalLifes, 1000000000 - 1);
    EXPECT_EQ(shootTextShown(ui()), "miss");
    // With the power gun the icons stay as they are and no revive is offered.
    EXPECT_FALSE(gm().lifesImages->activeSelf());
    EXPECT_FALSE(shown(gm().RevivePanel));
    stepSeconds(0.25f);
    EXPECT_FALSE(ui().shootText->activeSelf());
}

TEST_F(MatchFixture, LastLifeLostOffersTheReviveInTheGameScene) {
    loadMatch(1);
    ui().totalLifes = 1;
    ui().checkGameOver();
    EXPECT_EQ(ui().totalLifes, 0);
    EXPECT_TRUE(shown(gm().RevivePanel));
    EXPECT_FALSE(ui().gameOver);
    EXPECT_EQ(logCount("Lifes Over.."), 1);
    EXPECT_EQ(logCount("Lifes Over..Game over"), 1);
}

TEST_F(MatchFixture, LastLifeLostInTheSecondSceneOnlyLogs) {
    // Both game scenes are built alike, so the different outcome comes from which scene is loaded.
    loadMatch(2);
    ui().totalLifes = 1;
    ui().checkGameOver();
    EXPECT_EQ(ui().totalLifes, 0);
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_FALSE(shown(ui().gameOverPanel));
    EXPECT_EQ(logCount("Lifes Over.."), 1);
    EXPECT_EQ(logCount("Lifes Over..Game over"), 0);
}

TEST_F(MatchFixture, AShotEndingUnderThePausePanelPausesAgain) {
    loadMatch();
    ui().pausePanel->setActive(true);  // opened by the application pause during the shot
    // A hit keeps the lives out of it. What counts is that checkGameOver finds the pause panel
    // open and pauses, although time was running.
    ui().hitted = true;
    ui().checkGameOver();
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
}

TEST_F(MatchFixture, LifeIconsFollowTheLivesLeft) {
    loadMatch();
    ef::SceneObject& row = *ui().lifeImages;
    // The power gun hid the row at start. It must be shown by hand, since setting the lives back
    // to 3 does not show it again, as the last step proves.
    row.setActive(true);
    auto icons = [&] {
        std::string s;
        for (auto* c : row.children()) s += c->activeSelf() ? '1' : '0';
        return s;
    };
    struct Step {
        int lifes;
        const char* icons;
        bool rowShown;
    };
    // Values outside 0-3 change nothing, so each row starts from what the one before left.
    const Step steps[] = {{3, "111", true},  {2, "110", true},  {4, "110", true}, {1, "100", true},
                          {-1, "100", true}, {0, "100", false}, {3, "111", false}};
    for (const Step& s : steps) {
        ui().totalLifes = s.lifes;
        ui().manageLifeImages();
        EXPECT_EQ(icons(), s.icons) << "lifes " << s.lifes;
        EXPECT_EQ(row.activeSelf(), s.rowShown) << "lifes " << s.lifes;
    }
}

TEST_F(MatchFixture, BestScoreOnlyGrows) {
    loadMatch();
    struct Case {
        int stored;
        int final;
        int shown;
        int storedAfter;
    };
    for (const Case c :
         {Case{150, 120, 150, 150}, Case{150, 150, 150, 150}, Case{150, 151, 151, 151}, Case{0, 0, 0, 0}}) {
        // Each case needs a fresh store, or the key left by the one before would spoil the hasKey
        // check of the 0, 0 case.
        ef::PreferencesStore::resetShared();
        if (c.stored) ef::Prefs::setInt(PrefKeys::HH, c.stored);
        ui().score = c.final;
        ui().displayGameoverScore();
        EXPECT_EQ(ui().CurrentscoreText->text, std::to_string(c.final));
        EXPECT_EQ(ui().BestScoreText->text, std::to_string(c.shown));
        EXPECT_EQ(ef::Prefs::getInt(PrefKeys::HH), c.storedAfter);
        // An equal or lower score writes nothing.
        EXPECT_EQ(ef::Prefs::hasKey(PrefKeys::HH), c.stored != 0 || c.final > c.stored);
    }
}

TEST_F(MatchFixture, ShotTextsDrawFromTheWholeList) {
    loadMatch();
    // A fixed seed makes the draws repeat, so the outcome of the 200 picks does not vary from run
    // to run.
    ef::Random::seed(7);
    ui().shootSuccessText = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        ui().selectShootSuccessText();
        seen.insert(shootTextShown(ui()));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));

    ui().shootFailText = {"only"};
    for (int i = 0; i < 5; ++i) {
        ui().selectShootFailText();
        EXPECT_EQ(shootTextShown(ui()), "only");
    }

    // An empty list must leave the text hidden, not pick an entry or show the previous one.
    ui().shootText->setActive(false);
    ui().shootFailText.clear();
    ui().selectShootFailText();
    EXPECT_FALSE(ui().shootText->activeSelf());
}

TEST_F(MatchFixture, GameOverScreenIsCompleteOneFrameLater) {
    loadMatch();
    gm().RevivePanel->setActive(true);
    ui().pausePanel->setActive(true);
    ef::Time::setTimeScale(0.05f);
    ui().score = 30;
    ui().gameOver = true;  // as the attacking dragon sets it
    ui().showGameOver();

    EXPECT_TRUE(ui().gameOver);
    EXPECT_TRUE(shown(ui().gameOverPanel));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    for (auto* o : {&ui().zoomButton, &ui().fireButton, &ui().pauseButton, &ui().zoomOverlay})
        EXPECT_FALSE((*o)->activeSelf());
    // Hiding these waits for the next frame. At this point they and the revive panel are still
    // active, though the game-over panel, score and time scale are already set.
    for (const auto& o : ui().gameOverHides) EXPECT_TRUE(o->activeSelf()) << o->name;
    EXPECT_EQ(ui().CurrentscoreText->text, "30");
    EXPECT_TRUE(shown(gm().RevivePanel));
    stepFrames(1);
    for (const auto& o : ui().gameOverHides) EXPECT_FALSE(o->activeSelf()) << o->name;
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_FALSE(shown(ui().pausePanel));
    EXPECT_FALSE(gm().dangerIcon->activeSelf());
    EXPECT_EQ(logCount("inside condition....."), 1);
}

TEST_F(MatchFixture, DecliningTheReviveEndsTheMatch) {
    loadMatch();
    // Set first so that the decline, which clears it in ReviveStandIn, can be seen.
    revive().taken = true;
    ui().pausePanel->setActive(true);
    gm().RevivePanel->setActive(true);
    ui().EndtheGame();
    EXPECT_FALSE(revive().taken);
    EXPECT_FALSE(shown(ui().pausePanel));
    EXPECT_TRUE(ui().gameOver);
    EXPECT_TRUE(shown(ui().gameOverPanel));
}

TEST_F(MatchFixture, ARewardedReviveGivesOneLifeBack) {
    loadMatch();
    ui().totalLifes = 0;
    ui().lifeImages->setActive(false);
    ui().gameOver = true;
    ui().resumeGameplay();
    EXPECT_FALSE(ui().gameOver);
    EXPECT_EQ(ui().totalLifes, 1);
    ASSERT_TRUE(ui().lifeImages->activeSelf());
    const auto& icons = ui().lifeImages->children();
    EXPECT_TRUE(icons[0]->activeSelf());
    EXPECT_FALSE(icons[1]->activeSelf());
    EXPECT_FALSE(icons[2]->activeSelf());
    EXPECT_EQ(logCount("Unhideobjects......."), 1);
}

TEST_F(MatchFixture, LeavingTheGameOverScreenForTheMenuIsRemembered) {
    loadMatch();
    ui().homeButtonClick();
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OldHzap), 1);
    stepFrames(1);
    EXPECT_EQ(ef::SceneManager::activeSceneIndex(), 0);
}

TEST_F(MatchFixture, ReplayReloadsTheSceneByName) {
    // Starting from the second scene tells a replay of the current scene from one that goes back
    // to the first.
    loadMatch(2);
    ui().replayButtonClick();
    stepFrames(1);
    EXPECT_EQ(ef::SceneManager::activeSceneName(), "Game2");
}

}  // namespace
