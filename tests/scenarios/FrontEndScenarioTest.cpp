#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "frontend/BarbarianLoading.hpp"
#include "frontend/GameStartup.hpp"
#include "frontend/GunShop.hpp"
#include "frontend/MainUI.hpp"
#include "frontend/StoryScript.hpp"
#include "match/PrefKeys.hpp"
#include "match/SceneIndices.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/input/Input.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "scenes/menu/MenuTimeline.hpp"
#include "support/SceneFixture.hpp"
#include "support/TempDir.hpp"

namespace {

namespace T = MenuTimeline;

// A frame or two of slack for each hand-over between the story's pieces.
constexpr double kSlack = 0.15;

// Launches of the game on one data folder, from a fresh install on.
class FrontEndScenario : public SceneFixture {
  protected:
    FrontEndScenario() {
        registerBuildList(engine.scenes());
        launch();
    }
    ~FrontEndScenario() override {
        ef::PreferencesStore::shared().close();
        ef::PreferencesStore::resetShared();
        ef::AdvertisingSdk::reset();
    }

    // A run of the application: the store opens on the data folder, the menu is the first scene.
    void launch() {
        ef::AdvertisingSdk::reset();
        ef::PreferencesStore::open(dataDir);
        engine.scenes().loadNow(SceneIndex::Menu);
        stepFrames(1);
    }
    // The run ends the way the player's does: every scene goes, the store is closed.
    void quitRun() {
        engine.scenes().reset();
        ef::PreferencesStore::shared().close();
        ef::PreferencesStore::resetShared();
    }
    // What the data folder holds, read the way the next run will read it.
    std::int32_t stored(std::string_view key) {
        auto store = ef::PreferencesStore::openFile(dataDir / ef::PreferencesStore::kFileName);
        return store->getInt(key, -1);
    }

    bool tap(const char* name) {
        ef::Button* b = ef::ui::findButton(scene(), name);
        return b != nullptr && b->click();
    }
    ef::SceneObject* any(const char* name) { return scene().findAny(name); }
    bool shown(const char* name) {
        ef::SceneObject* o = any(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // Steps until `done`, and returns the game time it took from `since`.
    double secondsUntil(const std::function<bool()>& done, double since, float maxSeconds = 60) {
        EXPECT_TRUE(stepUntil(done, maxSeconds));
        return ef::Time::time() - since;
    }
    // A finger on the screen where the control is, as a player taps.
    void fingerTap(const char* name) {
        ef::SceneObject* o = any(name);
        ASSERT_NE(o, nullptr) << name;
        const ef::Vector2 at = o->getComponent<ef::RectTransform>()->screenRect().center();
        ef::Input::fingerDown(0, at);
        stepFrames(1);
        ef::Input::fingerUp(0, at);
        stepFrames(1);
    }
    void backKey() {
        ef::Input::keyDown(ef::Key::Escape);
        stepFrames(1);
        ef::Input::keyUp(ef::Key::Escape);
        stepFrames(1);
    }
    bool inGame() { return ef::SceneManager::activeSceneIndex() == SceneIndex::Game; }

    TempDir data;
    const std::filesystem::path dataDir = data.path;
};

TEST_F(FrontEndScenario, FirstPlayTellsTheWholeStoryThenTheLoadingPanelOpensTheMatch) {
    // Launch: splash down at once, first-run values on disk, the SDK started once.
    EXPECT_FALSE(shown("SplashCanvas"));
    EXPECT_EQ(stored(PrefKeys::SC), 1);
    EXPECT_EQ(stored(PrefKeys::STM), 0);
    ASSERT_NE(GameStartup::instance, nullptr);
    EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
    EXPECT_EQ(ef::AdvertisingSdk::appId(), ef::Settings::current().adAppId);

    const double t0 = ef::Time::time();
    ASSERT_TRUE(tap("playButton"));
    EXPECT_EQ(stored(PrefKeys::STM), 1);  // written before the story starts
    EXPECT_FALSE(shown("skipStory"));

    // The typed text, every letter of it, before the second shot.
    ef::Text* text = any("HelpTypingText")->getComponent<ef::Text>();
    const std::string story(MenuTexts::kStory);
    const double typed = secondsUntil([&] { return text->text == story; }, t0);
    EXPECT_NEAR(typed, 0.1 * static_cast<double>(story.size()) + 1.6, kSlack);

    // The second shot: the first hero at his spot, then the screen closes and opens on it.
    const double second = secondsUntil([&] { return shown("AttackCamera"); }, t0);
    EXPECT_NEAR(second, T::kFirstShotWalk + T::kStoryEndClip, kSlack);
    EXPECT_GT(second, typed);
    EXPECT_FALSE(shown("MainCameraRig"));
    EXPECT_FALSE(shown("HelpTypingText"));
    EXPECT_TRUE(shown("Mainhero") && shown("GoldenDragon") && shown("BlueDragon"));

    // The golden dragon burns the hero; two seconds later the village burns and loading begins.
    BarbarianLoading* hero = any("Mainhero")->getComponent<BarbarianLoading>();
    const double death = secondsUntil([&] { return hero->isDead; }, t0);
    EXPECT_NEAR(death, second + T::kGoldenFlight + T::kBreathClip * T::kBreathStopAt, 2 * kSlack);
    const double loading = secondsUntil([&] { return shown("LoadingPanel"); }, t0);
    EXPECT_NEAR(loading, death + T::kAfterDeath, kSlack);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(shown(("HouseFire" + std::to_string(i)).c_str())) << i;

    const double game = secondsUntil([&] { return inGame(); }, t0);
    EXPECT_NEAR(game, T::kFullStoryToGame, 3 * kSlack);
    EXPECT_NEAR(game, loading + T::kLoadingPanel, kSlack);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM), 1);
    EXPECT_EQ(stored(PrefKeys::STM), 1);
}

TEST_F(FrontEndScenario, ASecondRunOfTheSameDataGoesThroughTheShortIntro) {
    ASSERT_TRUE(tap("playButton"));
    stepSeconds(1);
    quitRun();

    launch();
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM), 1);
    EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
    const double t0 = ef::Time::time();
    ASSERT_TRUE(tap("playButton"));
    EXPECT_TRUE(shown("skipStory"));
    for (const char* actor : {"Mainhero", "GoldenDragon", "BlueDragon", "LoadingCamera"})
        EXPECT_TRUE(shown(actor)) << actor;
    EXPECT_FALSE(shown("Hero1"));
    stepFrames(2);
    ASSERT_NE(StoryScript::instance, nullptr);
    EXPECT_FALSE(StoryScript::instance->startStory);
    stepSeconds(3);
    EXPECT_EQ(any("HelpTypingText")->getComponent<ef::Text>()->text, "");  // nothing is typed

    const double game = secondsUntil([&] { return inGame(); }, t0);
    EXPECT_NEAR(game, T::kShortIntroToGame, 3 * kSlack);
}

TEST_F(FrontEndScenario, SkipGoesStraightToLoadingAndGoingHomeTwiceKeepsOneStartup) {
    GameStartup* first = GameStartup::instance;
    ASSERT_NE(first, nullptr);
    ef::Prefs::setInt(PrefKeys::STM, 1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tap("playButton"));
        const double t0 = ef::Time::time();
        ASSERT_TRUE(tap("skipStory"));
        EXPECT_TRUE(shown("LoadingPanel"));
        const double game = secondsUntil([&] { return inGame(); }, t0);
        EXPECT_NEAR(game, T::kLoadingPanel, kSlack);
        stepFrames(2);

        ASSERT_TRUE(tap("pauseButton"));
        ASSERT_TRUE(tap("homeButton"));
        stepFrames(2);
        ASSERT_EQ(ef::SceneManager::activeSceneIndex(), SceneIndex::Menu);
        EXPECT_FALSE(shown("SplashCanvas"));
        EXPECT_EQ(GameStartup::instance, first);
        EXPECT_NE(scene().findObjectOfType<GameStartup>(), nullptr);  // the later copy stays, alive
        EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
    }
}

TEST_F(FrontEndScenario, MenuControlsByTouchAndBackKey) {
    // Exit panel: the exit control opens it, the back key closes and opens it, "no" closes it.
    fingerTap("exitButton");
    EXPECT_TRUE(shown("ExitPanel"));
    backKey();
    EXPECT_FALSE(shown("ExitPanel"));
    backKey();
    EXPECT_TRUE(shown("ExitPanel"));
    fingerTap("exitNoButton");
    EXPECT_FALSE(shown("ExitPanel"));

    // The shop: its page and camera instead of the menu, the power gun marked; its own canvas
    // takes taps while the menu canvas's are off.
    fingerTap("shopButton");
    EXPECT_TRUE(shown("ShopPage") && shown("SecondCamera") && shown("buySuccessButton"));
    EXPECT_FALSE(shown("MenuPage"));
    fingerTap("nextButton");
    EXPECT_EQ(any("ShopPage")->getComponent<GunShop>()->currentValue, 1);
    backKey();
    EXPECT_FALSE(shown("ShopPage") || shown("SecondCamera"));
    EXPECT_TRUE(shown("MenuPage"));

    // Back on the menu, its controls answer taps again. The sound switch shows on the sound
    // button's lamp; its face keeps the colour of the row beside it (a white face read as
    // highlighted, a faded one as disabled).
    const auto look = [&](const char* name) { return any(name)->getComponent<ef::Image>()->color; };
    for (const float lampAlpha : {0.35f, 1.0f}) {
        fingerTap("soundButton");
        EXPECT_EQ(stored(PrefKeys::SC), lampAlpha < 1 ? 0 : 1);
        EXPECT_FLOAT_EQ(look("soundButtonLamp").a, lampAlpha);
        EXPECT_EQ(look("soundButton"), look("shopButton"));
    }

    // After play the back key does nothing, through the story and the loading panel.
    fingerTap("playButton");
    ASSERT_TRUE(MainUI::instance->loading);
    for (int i = 0; i < 3; ++i) {
        backKey();
        stepSeconds(10);
        EXPECT_FALSE(shown("ExitPanel"));
    }
    EXPECT_TRUE(shown("LoadingPanel"));
}

TEST_F(FrontEndScenario, ExitSavesAndEndsTheRun) {
    ASSERT_TRUE(tap("exitButton"));
    ASSERT_TRUE(tap("exitYesButton"));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(stored(PrefKeys::SC), 1);
}

// In the full story and the short intro alike, the dead hero stays down until the loading
// panel covers him: the attack pose never fades back in.
TEST_F(FrontEndScenario, TheDeadHeroStaysDeadInBothStories) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "full story" : "short intro");
        if (run == 1) {
            quitRun();
            launch();
        }
        ASSERT_TRUE(tap("playButton"));
        BarbarianLoading* hero = any("Mainhero")->getComponent<BarbarianLoading>();
        ASSERT_TRUE(stepUntil([&] { return hero->isDead; }, 60));
        auto* clips = hero->heroAnimation.get();
        ASSERT_NE(clips, nullptr);
        const std::string dead = hero->heroDeadClip->name;
        const std::string attack = hero->heroAttackClip->name;
        stepSeconds(0.5f);  // the fade into the dead pose
        int frames = 30;
        while (!shown("LoadingPanel") && frames < 600) {
            ASSERT_GT(clips->weight(dead), clips->weight(attack)) << "frame " << frames << " after death";
            stepFrames(1);
            ++frames;
        }
        EXPECT_GT(frames, 90);
        stepUntil([&] { return inGame(); }, 30);
    }
}

}  // namespace
