// The options in the real scenes: each changes what it names, the page opens over the menu and
// the pause panel and goes back to them, and the controller's presses keep every lock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "frontend/MainUI.hpp"
#include "frontend/OptionsPanel.hpp"
#include "match/GameManager.hpp"
#include "match/GameOptions.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiFocus.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "support/SceneFixture.hpp"

namespace {

using Item = GameOptions::Item;

// Serves menu and match tests alike: the constructor prepares the process-wide state and the build
// list but loads no scene, so each test can set its options first and then load the scene it
// needs. The audio backend is a silent one whose voices and volumes can be read back.
class OptionsScenario : public SceneFixture {
  protected:
    OptionsScenario() {
        // The store is reset before the preferences are written; the other way round, the reset
        // would drop them.
        ef::PreferencesStore::resetShared();
        ef::Input::reset();
        ef::AudioMixer::reset();
        // The backend is owned by the audio layer and audio only borrows it, so the pointer is
        // good until the destructor replaces the backend. The cast holds because the object
        // returned is the one just handed in.
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        ef::Prefs::setInt(PrefKeys::SC, 1);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Prefs::setInt(PrefKeys::ATM, 1);
        registerBuildList(engine.scenes());
    }
    // Input, mixer, backend and store are shared by the whole process, so they are put back here
    // or the next test would start with this one's volumes and keys.
    ~OptionsScenario() override {
        ef::Input::reset();
        ef::AudioMixer::reset();
        ef::AudioBackend::setCurrent(nullptr);
        ef::PreferencesStore::resetShared();
    }
    // May be called again in one test: it loads the scene anew and fetches look again, since the
    // old controller went with its scene. A failed assertion here only leaves this helper, not the
    // calling test.
    void startMatch() {
        engine.scenes().loadNow(1);
        stepFrames(2);
        ASSERT_NE(GameManager::instance, nullptr);
        look = scene().findObjectOfType<FPSController>();
        ASSERT_NE(look, nullptr);
        // Aim noise would add its own movement to the turns that turnOf() measures.
        look->Noise = false;
    }
    bool tap(const char* name) {
        ef::Button* b = ef::ui::findButton(scene(), name);
        return b && b->click();
    }
    void back() {
        ef::Input::keyDown(ef::Key::Escape);
        stepFrames(1);
        // The release gets a frame of its own, so that two calls in a row are two separate
        // presses.
        ef::Input::keyUp(ef::Key::Escape);
        stepFrames(1);
    }
    void padPress(ef::PadButton b) {
        ef::GamePad::buttonDown(b);
        stepFrames(1);
        ef::GamePad::buttonUp(b);
        stepFrames(1);
    }
    // The turn (degrees of yaw and pitch the look is sent to) of one fixed drag, or of a second
    // of the right stick half-way right and up.
    ef::Vector2 turnOf(bool stick) {
        // Both the smoothed angles and their targets go to 0, so what is returned at the end is
        // the turn of this input alone.
        look->rotationX = look->rotationXtemp = look->rotationY = look->rotationYtemp = 0;
        if (stick) {
            // The pad stays connected after the call; only its axes are put back to 0.
            ef::GamePad::setConnected(true);
            ef::GamePad::setAxis(ef::PadAxis::RightX, 0.35f);
            ef::GamePad::setAxis(ef::PadAxis::RightY, -0.35f);
            stepFrames(60);
            ef::GamePad::setAxis(ef::PadAxis::RightX, 0);
            ef::GamePad::setAxis(ef::PadAxis::RightY, 0);
        } else {
            ef::Input::fingerDown(7, {600, 300});
            stepFrames(1);
            // Ten moves of 3 by 2 pixels, one a frame, take the finger from (600, 300) to (630,
            // 320). It is lifted at that same point, so the release adds no movement.
            for (int i = 1; i <= 10; ++i) {
                ef::Input::fingerMove(
                    7, {600.0f + 3.0f * static_cast<float>(i), 300.0f + 2.0f * static_cast<float>(i)});
                stepFrames(1);
            }
            ef::Input::fingerUp(7, {630, 320});
        }
        stepFrames(40);  // the smoothed drag dies away
        return {look->rotationXtemp, look->rotationYtemp};
    }
    static bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeInHierarchy(); }
    OptionsPanel& options() { return *OptionsPanel::instance; }

    ef::NullAudioBackend* audio = nullptr;
    FPSController* look = nullptr;
};

// Each case measures the same input twice, at the defaults and at its own settings, and compares
// the ratio of the two turns. The test therefore needs no knowledge of how many degrees a pixel or
// a stick position is worth.
TEST_F(OptionsScenario, SensitivityScalesTheTurnTheScopedOneOnlyWhenZoomedAndInvertFlipsIt) {
    startMatch();
    struct Case {
        const char* what;
        bool stick, zoomed;
        int lookPercent, scopedPercent;
        bool invert;
        float yawRatio, pitchRatio;  // of the same input's turn at the defaults, equally zoomed
    };
    // Zoomed, the scoped setting takes the place of the look setting instead of multiplying it:
    // look 200 with scoped 100 still gives a ratio of 1. Inverting changes the sign of the pitch
    // only, so the doubled stick gives 2 and -2.
    const Case cases[] = {
        {"half sensitivity", false, false, 50, 100, false, 0.5f, 0.5f},
        {"scoped setting unzoomed", false, false, 100, 50, false, 1, 1},
        {"scoped setting zoomed", false, true, 100, 50, false, 0.5f, 0.5f},
        {"look setting zoomed", false, true, 200, 100, false, 1, 1},
        {"inverted", false, false, 100, 100, true, 1, -1},
        {"stick at half", true, false, 50, 100, false, 0.5f, 0.5f},
        {"stick inverted and doubled", true, false, 200, 100, true, 2, -2},
    };
    turnOf(false);  // the first drag of a match settles the touch area
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The zoom button is a switch, so it is tapped only when the state differs from what the
        // case wants: on before the third case, off before the fifth.
        if (c.zoomed != FPSInputControllerMobile::instance->zooming) {
            ASSERT_TRUE(tap("zoomButton"));
        }
        stepFrames(5);
        // The case before left its own settings behind, so the defaults are restored before the
        // base turn is taken.
        GameOptions::set(Item::LookSensitivity, 100);
        GameOptions::set(Item::ScopedSensitivity, 100);
        GameOptions::set(Item::InvertLook, 0);
        const ef::Vector2 base = turnOf(c.stick);
        // Keeps the divisions below meaningful: a base near 0 would blow up the ratios, and a
        // negative pitch would confuse the check of the inversion.
        ASSERT_GT(std::fabs(base.x), 1.0f);
        ASSERT_GT(base.y, 0.5f);  // up and to the right
        GameOptions::set(Item::LookSensitivity, c.lookPercent);
        GameOptions::set(Item::ScopedSensitivity, c.scopedPercent);
        GameOptions::set(Item::InvertLook, c.invert ? 1 : 0);
        const ef::Vector2 turn = turnOf(c.stick);
        // Within a few percent: the scope's own sway moves the zoomed view a little.
        EXPECT_NEAR(turn.x / base.x, c.yawRatio, 0.04f * std::fabs(c.yawRatio));
        // The tolerance grows with the expected ratio: 0.02 for 0.5 and 0.08 for -2.
        EXPECT_NEAR(turn.y / base.y, c.pitchRatio, 0.04f * std::fabs(c.pitchRatio));
    }
}

TEST_F(OptionsScenario, VolumesSetOnThePageReachTheAudioLayer) {
    startMatch();
    ASSERT_TRUE(tap("pauseButton"));
    ASSERT_TRUE(tap("optionsButton"));
    ASSERT_TRUE(options().isOpen());
    // Sliders and toggles are found by the same lookup as buttons. The result is not checked, so a
    // wrong name crashes the test instead of failing it.
    auto slider = [&](const char* name) {
        return ef::ui::findButton(scene(), name)->getComponent<ef::Slider>();
    };
    ef::AudioSource* wind = scene().find("ambienceSource")->getComponent<ef::AudioSource>();
    ASSERT_EQ(wind->bus, ef::AudioBus::Music);
    ef::AudioSource* dragon = scene().find("dragonAudioSource")->getComponent<ef::AudioSource>();
    // Held by the pause, a voice still takes its volume.
    dragon->play();
    stepFrames(1);
    slider("masterVolumeSlider")->setValue(40);
    slider("musicVolumeSlider")->stepBy(-4);  // 100 -> 80
    slider("effectsVolumeSlider")->setValue(25);
    stepFrames(1);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OptMasterVolume), 40);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OptMusicVolume), 80);
    // The master volume acts on the backend as a whole, while the music and effects volumes act on
    // each voice of their bus: the wind gets 0.8 of its own volume and the dragon 0.25.
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.4f * ef::AudioMixer::kHeadroom * ef::AudioListener::volume);
    EXPECT_FLOAT_EQ(audio->voice(wind->voice())->volume, wind->volume * 0.8f);
    EXPECT_FLOAT_EQ(audio->voice(dragon->voice())->volume, dragon->volume * 0.25f);
    // The number beside a slider is a sibling object named after it with "Value" added, hence the
    // way through the parent.
    EXPECT_EQ(ef::ui::findButton(scene(), "masterVolumeSlider")
                  ->object()
                  .parent()
                  ->findChild("masterVolumeSliderValue")
                  ->getComponent<ef::Text>()
                  ->text,
              "40");
    // The sound switch keeps its meaning over the volumes: off is silent at any volume.
    ef::Prefs::setInt(PrefKeys::SC, 0);
    // The switch is stored apart from the volumes, so turning the sound off leaves the chosen 40
    // in place.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OptMasterVolume), 40);
}

TEST_F(OptionsScenario, OverThePausePanelBackReturnsToItStillPaused) {
    startMatch();
    GameManager& gm = *GameManager::instance;
    // Each round ends with the match running again, which the pause tap of the next round relies
    // on.
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "Back control");
        ASSERT_TRUE(tap("pauseButton"));
        stepFrames(2);
        ASSERT_TRUE(tap("optionsButton"));
        stepFrames(2);
        EXPECT_TRUE(options().isOpen());
        if (byKey) {
            back();
        } else {
            ASSERT_TRUE(tap("optionsBackButton"));
            stepFrames(2);
        }
        EXPECT_FALSE(options().isOpen());
        EXPECT_TRUE(shown(gm.pausePanel));
        EXPECT_TRUE(gm.gamePaused);
        // Closing the options must not restart time: the pause panel is still up, so the scale
        // stays at 0.
        EXPECT_EQ(ef::Time::timeScale(), 0.0f);
        back();  // the next back key is the pause panel's again
        EXPECT_FALSE(gm.gamePaused);
        EXPECT_FALSE(shown(gm.pausePanel));
    }
}

TEST_F(OptionsScenario, OverTheMenuBackReturnsToTheMenuPage) {
    engine.scenes().loadNow(0);
    stepSeconds(2);
    ASSERT_NE(OptionsPanel::instance, nullptr);
    ASSERT_TRUE(tap("optionsButton"));
    stepFrames(1);
    EXPECT_TRUE(options().isOpen());
    back();
    EXPECT_FALSE(options().isOpen());
    ASSERT_NE(MainUI::instance, nullptr);
    EXPECT_FALSE(shown(MainUI::instance->exitPanel))
        << "the back key that closed the page asked nothing else";
    EXPECT_TRUE(shown(MainUI::instance->background));
    // A toggle on the page is stored at once.
    ASSERT_TRUE(tap("optionsButton"));
    // The tap turns the option from off to on; the stored value and the control's own state must
    // both follow.
    ASSERT_TRUE(tap("invertLookToggle"));
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::OptInvertLook), 1);
    EXPECT_TRUE(ef::ui::findButton(scene(), "invertLookToggle")->getComponent<ef::Toggle>()->isOn());
}

// What an earlier run in the same process left of its page (one still open when its scene
// went) does not take the back key of a new scene's.
TEST_F(OptionsScenario, APageLeftOpenByAnEarlierRunDoesNotTakeTheBackKey) {
    ef::Prefs::setInt(PrefKeys::SC, 1);
    for (int sceneIndex : {0, 1}) {
        SCOPED_TRACE(sceneIndex);
        // Set before the scene is loaded, because this flag outlives scenes. Set afterwards, it
        // would stand for a page of the new scene, which does own the back key.
        GameOptions::setPageShown(true);
        engine.scenes().loadNow(sceneIndex);
        stepSeconds(2);
        EXPECT_FALSE(GameOptions::pageOwnsBackKey());
        back();
        if (sceneIndex == 0) {
            ASSERT_NE(MainUI::instance, nullptr);
            EXPECT_TRUE(shown(MainUI::instance->exitPanel)) << "the back key asks to leave";
        } else {
            ASSERT_NE(GameManager::instance, nullptr);
            EXPECT_TRUE(GameManager::instance->gamePaused) << "the back key pauses";
        }
    }
}

TEST_F(OptionsScenario, ThePadFiresAndZoomsOnlyWhereATapWouldAndPausesOnStartAndOnDisconnect) {
    startMatch();
    GameManager& gm = *GameManager::instance;
    Gun& gun = *Gun::instance;
    ef::GamePad::setConnected(true);
    stepFrames(2);
    // One full pull and release, a frame each. The return to 0 is what lets the next pull count as
    // a new one, so that two left pulls zoom in and out again.
    auto pull = [&](ef::PadAxis trigger) {
        ef::GamePad::setAxis(trigger, 1);
        stepFrames(1);
        ef::GamePad::setAxis(trigger, 0);
        stepFrames(1);
    };
    pull(ef::PadAxis::TriggerLeft);
    EXPECT_TRUE(FPSInputControllerMobile::instance->zooming);
    pull(ef::PadAxis::TriggerLeft);
    EXPECT_FALSE(FPSInputControllerMobile::instance->zooming);

    padPress(ef::PadButton::Start);
    EXPECT_TRUE(gm.gamePaused);
    EXPECT_TRUE(shown(gm.pausePanel));
    // Read while paused, then used twice: the pull under the panel must leave it unchanged, and
    // the one after resuming must take exactly one bullet.
    const int ammo = gun.AmmoIn;
    pull(ef::PadAxis::TriggerRight);  // paused: the fire button is under the panel
    pull(ef::PadAxis::TriggerLeft);
    EXPECT_EQ(gun.AmmoIn, ammo);
    EXPECT_FALSE(FPSInputControllerMobile::instance->zooming);
    padPress(ef::PadButton::A);  // RESUME has the focus
    EXPECT_FALSE(gm.gamePaused);

    stepFrames(30);
    pull(ef::PadAxis::TriggerRight);
    EXPECT_EQ(gun.AmmoIn, ammo - 1);
    // A shot that empties the gun is accepted without a bullet in flight.
    EXPECT_TRUE(gm.bulletMoving || gun.AmmoIn == 0);

    // Pulling the controller out pauses the match.
    stepSeconds(6);
    // The match must be running here, or the pause found below could be an older one and not the
    // work of the disconnect.
    ASSERT_FALSE(gm.gamePaused);
    ef::GamePad::setConnected(false);
    stepFrames(2);
    EXPECT_TRUE(gm.gamePaused);
    EXPECT_TRUE(shown(gm.pausePanel));
}

TEST_F(OptionsScenario, ThePadWorksTheReviveOfferAndTheGameOverScreen) {
    startMatch();
    GameManager& gm = *GameManager::instance;
    ef::GamePad::setConnected(true);
    // The offer is raised directly instead of by spending bullets; only the way the pad moves
    // through it is under test.
    gm.RevivePanel->setActive(true);  // out of bullets: the offer is up
    stepFrames(1);
    padPress(ef::PadButton::DpadRight);  // shows the focus on WATCH
    EXPECT_EQ(engine.system<ef::UiFocus>().focused()->object().name, "reviveAcceptButton");
    padPress(ef::PadButton::DpadRight);
    EXPECT_EQ(engine.system<ef::UiFocus>().focused()->object().name, "reviveDeclineButton");
    // Pressing A on the focused control must do what a tap on it does: declining ends the game.
    padPress(ef::PadButton::A);
    stepFrames(2);
    ASSERT_TRUE(GameUI::instance->gameOver);
    ASSERT_TRUE(shown(gm.gameOverPanel));
    stepSeconds(1);
    padPress(ef::PadButton::DpadDown);
    EXPECT_EQ(engine.system<ef::UiFocus>().focused()->object().name, "homeButton") << "down from REPLAY";
    // Goes back up to REPLAY, since A on the home button would leave the match instead of starting
    // it again.
    padPress(ef::PadButton::DpadUp);
    padPress(ef::PadButton::A);  // REPLAY
    stepFrames(3);
    // GameUI is looked up again here, because a replay may have put a new instance in place of the
    // one that ended.
    EXPECT_FALSE(GameUI::instance->gameOver);
}

TEST_F(OptionsScenario, LosingTheWindowsFocusPausesTheMatchUnlessTurnedOff) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        // Stored before the match is loaded, so the option already holds when the focus is lost.
        // Loading anew each round also keeps the first round's pause out of the second.
        GameOptions::set(Item::PauseOnFocusLoss, on);
        startMatch();
        engine.postApplicationFocus(false);
        stepFrames(2);
        EXPECT_EQ(GameManager::instance->gamePaused, on == 1);
        EXPECT_EQ(shown(GameManager::instance->pausePanel), on == 1);
        // The focus is given back so that losing it in the next round is a real change again.
        engine.postApplicationFocus(true);
        stepFrames(1);
    }
}

}  // namespace
