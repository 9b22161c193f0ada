/*
 * Loads the menu scene again and again and checks that the start-up component of the first load
 * stays in charge for the whole run, while the advertising SDK is initialised once. The fixture
 * adds the menu scene first and the game scene second, so build index 0 is the menu and 1 the
 * game. A test sets withSplash before its first load, because the menu builder reads it as it
 * runs.
 */
#include <gtest/gtest.h>

#include "frontend/GameStartup.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

// A menu scene with only the start-up and its splash, and an empty stand-in for the game.
class GameStartupTest : public SceneFixture {
  protected:
    GameStartupTest() {
        // The SDK's count and app id are static and outlive a test, so they are cleared here and
        // again in the destructor.
        ef::AdvertisingSdk::reset();
        addScene(
            "Menu",
            [this](ef::Scene& s) {
                ef::SceneObject& splash = s.createObject("SplashCanvas");
                ef::SceneObject& o = s.createObject("GameStartup");
                GameStartup& gs = o.addComponent<GameStartup>();
                gs.GameUnitId = "app-id-from-settings";
                if (withSplash) gs.LoadingCanvas = splash;
                ++menuLoads;
            },
            false);
        addScene(
            "Game", [](ef::Scene& s) { s.createObject("Village"); }, false);
    }
    ~GameStartupTest() override { ef::AdvertisingSdk::reset(); }

    bool splashShown() const {
        ef::SceneObject* s = ef::SceneManager::activeScene().findAny("SplashCanvas");
        return s != nullptr && s->activeSelf();
    }
    void load(int index) {
        ef::SceneManager::loadScene(index);
        stepFrames(1);
    }

    bool withSplash = true;
    int menuLoads = 0;
};

TEST_F(GameStartupTest, FirstOneStaysForTheRunAndStartsTheSdkOnce) {
    engine.scenes().loadNow(0);
    GameStartup* first = GameStartup::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(splashShown());
    EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
    EXPECT_EQ(ef::AdvertisingSdk::appId(), "app-id-from-settings");
    // Lying in the survivors' scene, not in the menu's own, is what lets the component outlive the
    // scene changes below.
    EXPECT_EQ(&first->object().scene(), &engine.scenes().survivors());

    // Going home twice: three menu loads in all.
    for (int round = 0; round < 2; ++round) {
        load(1);
        EXPECT_EQ(GameStartup::instance, first);
        load(0);
        EXPECT_FALSE(splashShown());
        // The newer copy stays in the menu scene, alive, without taking over.
        GameStartup* later = ef::SceneManager::activeScene().findObjectOfType<GameStartup>();
        ASSERT_NE(later, nullptr);
        EXPECT_NE(later, first);
        stepFrames(2);
        EXPECT_NE(ef::SceneManager::activeScene().findObjectOfType<GameStartup>(), nullptr);
    }
    EXPECT_EQ(menuLoads, 3);
    EXPECT_EQ(GameStartup::instance, first);
    EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
}

TEST_F(GameStartupTest, MissingSplashIsSkipped) {
    withSplash = false;
    engine.scenes().loadNow(0);
    EXPECT_NE(GameStartup::instance, nullptr);
    // The canvas exists but the component holds no reference to it, so nothing hides it, and the
    // SDK still starts.
    EXPECT_TRUE(splashShown());
    EXPECT_EQ(ef::AdvertisingSdk::initializeCount(), 1);
}

}  // namespace
