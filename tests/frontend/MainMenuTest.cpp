/*
 * Drives the main menu through its button handlers, the back key and real taps, and checks what it
 * shows, what it stores and whether it still takes touches. makeMenu builds a canvas with the
 * menu, its input receiver and a story script that is switched off, wires in plain objects for the
 * panels and actors, and makes the live copy. Preferences, the SDK's mute state and the sleep
 * timeout are shared by the whole process, so the fixture resets them for each test. A test that
 * needs a second menu destroys the first and steps a frame before making it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "frontend/MainUI.hpp"
#include "frontend/StoryScript.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/device/Device.hpp"
#include "platform/input/Input.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasInputReceiver.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/SceneFixture.hpp"

namespace {

// A menu canvas with its panels, two sources and the intro's actors, all as plain objects.
class MainMenuTest : public SceneFixture {
  protected:
    MainMenuTest() {
        // An emptied store is what makes a menu see a fresh install; values left by an earlier
        // test would hide the first-run writes.
        ef::PreferencesStore::resetShared();
        ef::AdvertisingSdk::reset();
        // Puts the timeout back to the system's, so that a screen kept on later is the menu's
        // doing.
        ef::Device::setSleepTimeout(ef::Device::kSystemSetting);
    }
    ~MainMenuTest() override {
        ef::PreferencesStore::resetShared();
        ef::AdvertisingSdk::reset();
    }

    MainUI& makeMenu(int sources = 2) {
        ef::Scene& s = emptyScene();
        ef::SceneObject& canvas = s.createTemplate("MenuCanvas");
        receiver = &canvas.addComponent<ef::CanvasInputReceiver>();
        MainUI& m = canvas.addComponent<MainUI>();
        // Switched off so that it does not register as the story instance until the play button
        // enables it.
        canvas.addComponent<StoryScript>().setEnabled(false);
        ef::SceneObject& button = s.createObject("soundButton");
        m.soundButtonImage = button.addComponent<ef::Image>();
        for (int i = 0; i < sources; ++i) {
            auto& src = s.createObject("Source" + std::to_string(i)).addComponent<ef::AudioSource>();
            m.gameAudioSources.emplace_back(src);
        }
        // Makes an object that starts out hidden, so a test that finds it shown knows the menu has
        // shown it.
        auto hidden = [&](const char* name) {
            ef::SceneObject& o = s.createObject(name);
            o.setActive(false);
            return ef::Ref<ef::SceneObject>(o);
        };
        m.background = &s.createObject("MenuPage");
        m.exitPanel = hidden("ExitPanel");
        m.PurchasePanel = hidden("ShopPage");
        m.SecondCamera = hidden("SecondCamera");
        m.buySuccessButton = hidden("PowerGunMarker");
        m.hero1 = hidden("Hero1");
        m.hero2 = hidden("Hero2");
        m.mainhero = hidden("Mainhero");
        m.goldenDragon = hidden("GoldenDragon");
        m.blueDragon = hidden("BlueDragon");
        m.loadingCamera = hidden("LoadingCamera");
        m.skipStory = hidden("skipStory");
        // The menu comes to life here with its references set, and reads the stored sound value at
        // this point. Preferences a test wants it to find must therefore be written before
        // makeMenu is called.
        menuObject = &ef::instantiate(canvas);
        // Until now the pointer named the template's receiver; the tests need the one on the live
        // copy, which is the one the menu switches.
        receiver = menuObject->getComponent<ef::CanvasInputReceiver>();
        return *menuObject->getComponent<MainUI>();
    }
    // Holds the key for one frame and releases it for another, so the press is seen once and the
    // next call counts as a new press.
    void backKey() {
        ef::Input::keyDown(ef::Key::Escape);
        stepFrames(1);
        ef::Input::keyUp(ef::Key::Escape);
        stepFrames(1);
    }
    static bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeSelf(); }
    static void setShown(const ef::Ref<ef::SceneObject>& o, bool on) { o->setActive(on); }

    ef::SceneObject* menuObject = nullptr;
    ef::CanvasInputReceiver* receiver = nullptr;
};

TEST_F(MainMenuTest, FreshInstallWritesFirstRunValuesAndKeepsTheScreenOn) {
    MainUI& m = makeMenu();
    EXPECT_EQ(MainUI::instance, &m);
    EXPECT_TRUE(ef::Prefs::hasKey(PrefKeys::SC));
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::SC), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM, -1), 0);
    EXPECT_FLOAT_EQ(m.soundButtonImage->color.a, 1.0f);
    for (auto& s : m.gameAudioSources) EXPECT_FLOAT_EQ(s->volume, 1.0f);
    EXPECT_FALSE(ef::AdvertisingSdk::muted());
    EXPECT_EQ(ef::AdvertisingSdk::setMutedCount(), 2);  // once per source
    EXPECT_TRUE(ef::Device::keepScreenOn());
}

TEST_F(MainMenuTest, StoredValuesSurviveTheMenusCreation) {
    ef::Prefs::setInt(PrefKeys::SC, 0);
    ef::Prefs::setInt(PrefKeys::STM, 1);
    MainUI& m = makeMenu();
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::SC), 0);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM), 1);
    EXPECT_FLOAT_EQ(m.soundButtonImage->color.a, 0.35f);
    // A stored 0 must silence the sources as soon as the menu is created, with no press of the
    // sound button.
    for (auto& s : m.gameAudioSources) EXPECT_FLOAT_EQ(s->volume, 0.0f);
    EXPECT_TRUE(ef::AdvertisingSdk::muted());
}

TEST_F(MainMenuTest, SoundSwitchGoesOffAndOnWithASaveAfterEachPress) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ef-menu-sound-" + std::to_string(::getpid()));
    ef::PreferencesStore::open(dir);
    MainUI& m = makeMenu();
    struct Step {
        int sc;
        float alpha, volume;
        bool muted;
    };
    // A fresh store starts with the sound on (1), so the first press gives 0 with the button at
    // alpha 0.35 and the sources silent, and the second gives 1 with full alpha and volume.
    for (const Step& want : {Step{0, 0.35f, 0.0f, true}, Step{1, 1.0f, 1.0f, false}}) {
        m.SoundButtonClicked();
        EXPECT_EQ(ef::Prefs::getInt(PrefKeys::SC), want.sc);
        // Already in the file: what a killed process would find on its next launch.
        EXPECT_EQ(ef::PreferencesStore::openFile(dir / ef::PreferencesStore::kFileName)->getInt(PrefKeys::SC),
                  want.sc);
        EXPECT_FLOAT_EQ(m.soundButtonImage->color.a, want.alpha);
        // Red stays at 1: the switch fades the button through its alpha and does not darken it.
        EXPECT_FLOAT_EQ(m.soundButtonImage->color.r, 1.0f);
        for (auto& s : m.gameAudioSources) EXPECT_FLOAT_EQ(s->volume, want.volume);
        EXPECT_EQ(ef::AdvertisingSdk::muted(), want.muted);
    }
    // The shared store has its file in this directory, so it is let go before the directory is
    // removed.
    ef::PreferencesStore::resetShared();
    std::filesystem::remove_all(dir);
}

TEST_F(MainMenuTest, WithoutSourcesOnlyTheTintChanges) {
    MainUI& m = makeMenu(0);
    m.SoundButtonClicked();
    EXPECT_FLOAT_EQ(m.soundButtonImage->color.a, 0.35f);
    // The SDK is muted from the loop over the sources, once for each, so with no sources it is not
    // told at all, although the button was pressed.
    EXPECT_EQ(ef::AdvertisingSdk::setMutedCount(), 0);
    EXPECT_FALSE(ef::AdvertisingSdk::muted());
}

// The back key: first applicable branch only.
TEST_F(MainMenuTest, BackKeyTable) {
    // The first four flags set up the menu before the key press and the last four are what must
    // hold after it. The shop flag covers both the shop page and its second camera, which have to
    // change together.
    struct Case {
        const char* what;
        bool exit, background, shop, loading;
        bool wantExit, wantBackground, wantShop, wantTouches;
    };
    const Case cases[] = {
        {"menu opens the exit panel", false, true, false, false, true, true, false, true},
        {"exit panel closes", true, true, false, false, false, true, false, true},
        {"shop goes back to the menu", false, false, true, false, false, true, false, true},
        {"nothing shown: nothing", false, false, false, false, false, false, false, false},
        {"after play: ignored on the menu", false, true, false, true, false, true, false, true},
        {"after play: ignored on the exit panel", true, true, false, true, true, true, false, true},
        {"after play: ignored in the shop", false, false, true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainUI& m = makeMenu();
        setShown(m.exitPanel, c.exit);
        setShown(m.background, c.background);
        if (c.shop) {
            setShown(m.PurchasePanel, true);
            setShown(m.SecondCamera, true);
            // This call turns the receiver off, as a real visit to the shop does, so the case also
            // shows that going back turns it on again.
            m.shopButtonClicked();
        }
        // With neither page shown the receiver is turned off by hand. It must still be off
        // afterwards, which proves that the key press took no branch that enables it.
        if (!c.background && !c.shop) receiver->setEnabled(false);
        // Set last, so that the loading state is in force for the key press alone and does not
        // affect the set-up above.
        m.loading = c.loading;
        backKey();
        EXPECT_EQ(shown(m.exitPanel), c.wantExit);
        EXPECT_EQ(shown(m.background), c.wantBackground);
        EXPECT_EQ(shown(m.PurchasePanel), c.wantShop);
        EXPECT_EQ(shown(m.SecondCamera), c.wantShop);
        EXPECT_EQ(receiver->enabled(), c.wantTouches);
        // Removes this round's menu and steps a frame, so that the next round's key press reaches
        // one menu only.
        ef::destroy(*menuObject);
        stepFrames(1);
    }
}

TEST_F(MainMenuTest, ShopTurnsTheMenusTouchesOffAndShowsThePowerGunEveryTime) {
    MainUI& m = makeMenu();
    for (int visit = 0; visit < 2; ++visit) {
        // Hidden again before each visit, otherwise the second round would pass on what the first
        // one left shown.
        setShown(m.buySuccessButton, false);
        m.shopButtonClicked();
        EXPECT_FALSE(receiver->enabled());
        EXPECT_TRUE(shown(m.buySuccessButton));
        m.shopBackButtonClicked();
        EXPECT_TRUE(receiver->enabled());
    }
}

TEST_F(MainMenuTest, FirstPlayTellsTheStoryLaterPlaysTheShortIntro) {
    MainUI& first = makeMenu();
    first.playButtonClicked();
    EXPECT_TRUE(first.loading);
    // This stored 1 is what makes the second menu below choose the short intro; the first menu
    // found 0 there.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM), 1);
    StoryScript* story = menuObject->getComponent<StoryScript>();
    EXPECT_TRUE(story->enabled());
    EXPECT_TRUE(story->startStory);
    EXPECT_TRUE(shown(first.hero1) && shown(first.hero2));
    EXPECT_FALSE(shown(first.skipStory) || shown(first.mainhero));
    stepFrames(1);
    EXPECT_EQ(StoryScript::instance, story);  // registered once play enabled it

    ef::destroy(*menuObject);
    stepFrames(1);
    // The preferences were not reset in between, so this menu starts like one made after a return
    // from a match.
    MainUI& later = makeMenu();
    later.playButtonClicked();
    story = menuObject->getComponent<StoryScript>();
    EXPECT_TRUE(story->enabled());
    // The story script is enabled for the short intro too; startStory is what tells the two ways
    // of playing apart.
    EXPECT_FALSE(story->startStory);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::STM), 1);
    for (auto* o :
         {&later.mainhero, &later.goldenDragon, &later.blueDragon, &later.loadingCamera, &later.skipStory})
        EXPECT_TRUE(shown(*o)) << (*o)->name;
    EXPECT_FALSE(shown(later.hero1));
}

TEST_F(MainMenuTest, QuitSavesAndAsksTheEngineToEnd) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ef-menu-quit-" + std::to_string(::getpid()));
    ef::PreferencesStore::open(dir);
    MainUI& m = makeMenu();
    ef::Prefs::setInt(PrefKeys::HH, 42);
    m.quiteGame();
    EXPECT_TRUE(engine.quitRequested());
    // What the app does at exit; nothing written is lost.
    ef::PreferencesStore::shared().close();
    EXPECT_EQ(ef::PreferencesStore::openFile(dir / ef::PreferencesStore::kFileName)->getInt(PrefKeys::HH),
              42);
    ef::PreferencesStore::resetShared();
    std::filesystem::remove_all(dir);
}

TEST_F(MainMenuTest, WhileTheShopIsOpenTheMenusButtonsIgnoreTaps) {
    MainUI& m = makeMenu();
    menuObject->addComponent<ef::Canvas>();
    menuObject->addComponent<ef::RectTransform>().stretch();
    // The button is a child of the menu's object, so it takes its touches through the receiver
    // that the shop turns off.
    ef::SceneObject& b = scene().createObject("playButton", menuObject);
    b.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
    b.addComponent<ef::Image>();
    int clicks = 0;
    b.addComponent<ef::Button>().onClick.addListener([&clicks] { ++clicks; });
    // Presses and lifts at the button's centre with a frame in between, so that the input system
    // sees a finger go down and then come up on the same button.
    auto tap = [&] {
        const ef::Vector2 at = b.getComponent<ef::RectTransform>()->screenRect().center();
        ef::Input::fingerDown(0, at);
        stepFrames(1);
        ef::Input::fingerUp(0, at);
        stepFrames(1);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    m.shopButtonClicked();
    tap();
    // Still 1: the tap made while the shop was open was dropped, and it is not delivered late when
    // the receiver comes back, since the last tap brings the count to 2 and not 3.
    EXPECT_EQ(clicks, 1);
    m.shopBackButtonClicked();
    tap();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
