/*
 * Runs the menu: the sound switch, the back key, the shop page and the start of play. The sound
 * and story switches are kept in Prefs, while the open page is not stored anywhere: update() works
 * it out from which panels are active. playButtonClicked() sets loading, which makes update()
 * ignore the back key. With STM at 0 it starts the story with the two heroes and sets STM to 1, so
 * the next play goes to the main hero and the dragons and offers the skip.
 */
#include "frontend/MainUI.hpp"

#include "frontend/StoryScript.hpp"
#include "match/GameOptions.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/device/Device.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasInputReceiver.hpp"
#include "platform/ui/Image.hpp"

MainUI* MainUI::instance = nullptr;

namespace {

// A panel that is not assigned counts as hidden.
bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeSelf(); }

void setShown(const ef::Ref<ef::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

constexpr ef::Color kSoundOnTint{1, 1, 1, 1};
constexpr ef::Color kSoundOffTint{1, 1, 1, 0.35f};

}  // namespace

void MainUI::awake() {
    instance = this;
    // First-run values only: a stored switch is never reset.
    if (!ef::Prefs::hasKey(PrefKeys::SC)) ef::Prefs::setInt(PrefKeys::SC, PrefKeys::kFirstRunSC);
    if (!ef::Prefs::hasKey(PrefKeys::STM)) ef::Prefs::setInt(PrefKeys::STM, PrefKeys::kFirstRunSTM);
    // Read after the first-run values are stored, so a first run shows and applies its default
    // too.
    manageSoundImage(ef::Prefs::getInt(PrefKeys::SC));
    ef::Device::setSleepTimeout(ef::Device::kNeverSleep);
}

void MainUI::onDestroy() {
    // A newer menu may have taken over instance before this one is destroyed, and its pointer must
    // stay.
    if (instance == this) instance = nullptr;
}

void MainUI::manageSoundImage(int status) {
    // Only 1 means on; any other stored value mutes.
    const bool on = status == 1;
    if (soundButtonImage) soundButtonImage->color = on ? kSoundOnTint : kSoundOffTint;
    for (const auto& source : gameAudioSources) {
        if (source) source->volume = on ? 1.0f : 0.0f;
        // Told once per source, so a menu without sources leaves the SDK as it was.
        ef::AdvertisingSdk::setMuted(!on);
    }
}

void MainUI::SoundButtonClicked() {
    if (ef::Prefs::getInt(PrefKeys::SC) == 1) {
        ef::Prefs::setInt(PrefKeys::SC, 0);
        manageSoundImage(0);
    } else {
        ef::Prefs::setInt(PrefKeys::SC, 1);
        manageSoundImage(1);
    }
    ef::Prefs::save();
}

void MainUI::update() {
    if (!ef::Input::getKeyDown(ef::Key::Escape) || loading || GameOptions::pageOwnsBackKey()) return;
    // The order matters: the exit panel opens while background stays active. Were background
    // tested first, a second press would show the panel again instead of closing it.
    if (shown(exitPanel)) {
        setShown(exitPanel, false);
    } else if (shown(background)) {
        setShown(exitPanel, true);
    } else if (shown(PurchasePanel)) {
        setShown(PurchasePanel, false);
        setShown(background, true);
        setShown(SecondCamera, false);
        // Gives back the touches that shopButtonClicked() switched off; without it the menu would
        // return with its input receiver still disabled.
        shopBackButtonClicked();
    }
}

void MainUI::setMenuTouches(bool on) {
    if (auto* receiver = getComponent<ef::CanvasInputReceiver>()) receiver->setEnabled(on);
}

void MainUI::shopButtonClicked() {
    setMenuTouches(false);
    setShown(buySuccessButton, true);
}

void MainUI::shopBackButtonClicked() { setMenuTouches(true); }

void MainUI::playButtonClicked() {
    loading = true;
    if (ef::Prefs::getInt(PrefKeys::STM) != 0) {
        playClip2();
        setShown(skipStory, true);
    } else {
        ef::Prefs::setInt(PrefKeys::STM, 1);
        playClip1();
    }
}

void MainUI::playClip1() {
    if (auto* story = getComponent<StoryScript>()) {
        // Set before the script is enabled, so the flag already holds when it starts to run;
        // playClip2() enables the same script without setting it.
        story->startStory = true;
        story->setEnabled(true);
    }
    setShown(hero1, true);
    setShown(hero2, true);
}

void MainUI::playClip2() {
    if (auto* story = getComponent<StoryScript>()) story->setEnabled(true);
    setShown(mainhero, true);
    setShown(goldenDragon, true);
    setShown(blueDragon, true);
    setShown(loadingCamera, true);
}

void MainUI::quiteGame() {
    // The process ends after the engine's loop returns and the store is closed there; killing
    // it here would skip that. Save first so nothing written is lost even if the end is abrupt.
    ef::Prefs::save();
    ef::Engine::current().requestQuit();
}

void MainUI::makeButtonClickSound() {
    if (!canvasAudioSource) return;
    canvasAudioSource->clip = buttonClickSound;
    canvasAudioSource->play();
}

void MainUI::moreGamesButtonClicked() {}

void MainUI::newGameButtonClick(ef::Button& /*newGameButton*/) {}
