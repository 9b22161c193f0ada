/*
 * Holds the pause state of a match and turns the player's choices into scene loads, stored flags
 * and calls on the revive offer. A pause lives in several places that have to move together:
 * gamePaused, the time scale, the sounds and the pause panel. The back key and leaving the
 * application both lead into it, and a flying bullet locks out the back key and the HUD buttons.
 */
#include "match/GameManager.hpp"

#include "match/GameOptions.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/ReviveOffer.hpp"
#include "match/SceneIndices.hpp"
#include "match/SceneShow.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/TimeScaleOwner.hpp"
#include "platform/ui/Button.hpp"

using SceneShow::hide;
using SceneShow::show;
using SceneShow::shown;

GameManager* GameManager::instance = nullptr;

namespace {
constexpr int kPowerGunLifes = 1000000000;
}

void GameManager::start() {
    instance = this;
    // Looked up once; without a camera or an animator playAttackClip1() does nothing.
    attackCameraAnimator = attackCamera ? attackCamera->getComponent<ef::Animator>() : nullptr;
    // The power gun is in effect in every match.
    hide(lifesImages);
    // Takes effect only if GameUI has set its instance before this start() runs.
    if (GameUI::instance) GameUI::instance->totalLifes = kPowerGunLifes;
    if (gunBox && gunMaterial)
        if (auto* r = gunBox->getComponent<ef::MeshRenderer>()) r->material = gunMaterial;
}

// A match that ends by any way hands the next scene a running clock.
void GameManager::onDestroy() {
    ef::TimeScaleOwner::fullSpeed();
    if (instance == this) instance = nullptr;
}

void GameManager::update() {
    // The frame in which the options page closes still belongs to that page, so one press cannot
    // close it and also resume the match.
    if (ef::Input::getKeyDown(ef::Key::Escape) && !bulletMoving && !GameOptions::pageOwnsBackKey()) {
        // The order decides what a press does: an open pause panel resumes, and a running match
        // with no other panel pauses. Once the match is over, the first press closes the rate
        // panel if it is up, and the next loads the menu.
        if (shown(pausePanel)) {
            gamePaused = false;
            ef::TimeScaleOwner::setPaused(false);
            hide(pausePanel);
            if (SoundManager::instance) SoundManager::instance->resumeSounds();
        } else if (!shown(gameOverPanel) && !dragonMovie && !shown(RevivePanel) &&
                   ef::Prefs::getInt(PrefKeys::RewardedLife) != 1 && !shown(RewardedLifePanel)) {
            gamePaused = true;
            ef::TimeScaleOwner::setPaused(true);
            show(pausePanel);
            if (SoundManager::instance) SoundManager::instance->pauseSounds();
        } else if (shown(gameOverPanel) && shown(RateUspanel)) {
            hide(RateUspanel);
        } else if (shown(gameOverPanel)) {
            ef::SceneManager::loadScene(SceneIndex::Menu);
        }
    }
    // The pause panel never stands on top of the revive offer or the rewarded-life panel.
    if (shown(RewardedLifePanel) || shown(RevivePanel)) hide(pausePanel);
}

void GameManager::onApplicationPause(bool status) {
    ef::Log::write("Status");
    // Only leaving the application acts; on return the match stays paused until the player resumes
    // it.
    if (!status) return;
    if ((GameUI::instance && GameUI::instance->gameOver) || dragonMovie) return;
    // Pauses before the revive check, so the match stands still even when the panel is held back
    // below.
    pauseButtonClicked();
    // With a revive already earned, the match stays paused without the pause panel.
    if (ReviveOffer::current && ReviveOffer::current->reviveEarned()) return;
    if (!shown(RewardedLifePanel)) {
        // If the revive offer is up, the next update() hides this panel again.
        show(pausePanel);
        ef::Log::write("RewardPanel.....No");
    }
    ef::Log::write("RewardPanel.....Yes");
}

void GameManager::setHudButtonsEnabled(bool on) {
    // Only the Button component is switched, so the objects stay visible; one that is not set or
    // has no Button is skipped.
    for (const auto* o : {&pauseButton, &zoomButton, &dangerIcon})
        if (*o)
            if (auto* b = (*o)->getComponent<ef::Button>()) b->setEnabled(on);
}

void GameManager::bulletMovement() {
    // Every call needs a later bulletStop(), or the back key and the HUD buttons stay locked.
    bulletMoving = true;
    setHudButtonsEnabled(false);
}

void GameManager::bulletStop() {
    bulletMoving = false;
    setHudButtonsEnabled(true);
}

void GameManager::pauseButtonClicked() {
    // Shows no panel itself; onApplicationPause() adds it where it is wanted.
    ef::TimeScaleOwner::setPaused(true);
    gamePaused = true;
    if (SoundManager::instance) SoundManager::instance->pauseSounds();
}

// The clock goes back to what it ran at before the pause: a followed shot's slow motion
// takes up its easing from there.
void GameManager::resumeButtonĆlicked() {
    ef::TimeScaleOwner::setPaused(false);
    gamePaused = false;
    if (SoundManager::instance) SoundManager::instance->resumeSounds();
    // While this flag is 1 update() refuses to open the pause panel, so resuming clears it.
    ef::Prefs::setInt(PrefKeys::RewardedLife, 0);
    // Left set, it would make onApplicationPause() hold back the pause panel the next time.
    if (ReviveOffer::current) ReviveOffer::current->clearReviveEarned();
}

void GameManager::restartButtonClicked() {
    ef::TimeScaleOwner::fullSpeed();
    ef::SceneManager::loadScene(ef::SceneManager::activeSceneIndex());
}

void GameManager::homeButtonClicked() {
    ef::TimeScaleOwner::fullSpeed();
    ef::SceneManager::loadScene(SceneIndex::Menu);
}

ef::Routine GameManager::playDragonBloodAnimation() {
    auto setState = [this](int s) {
        if (dragonBlood)
            if (auto* a = dragonBlood->getComponent<ef::Animator>()) a->setInteger("State", s);
    };
    setState(1);
    co_await ef::waitSeconds(0.2f);
    // Back to 0, so that the next flash is again a change from 0 to 1.
    setState(0);
    co_await ef::nextFrame();
}

void GameManager::showDragonBlood() { startRoutine(playDragonBloodAnimation()); }

void GameManager::playAttackClip1() {
    if (attackCameraAnimator) attackCameraAnimator->setInteger("State", 1);
}

void GameManager::gameRevive() {
    ef::Prefs::setInt(PrefKeys::ReviveGame, 1);
    if (ReviveOffer::current) ReviveOffer::current->takeRevive();
}
