/*
 * Watches for a lost controller every update and for lost focus through the callback; both go
 * through pauseMatch, which leaves an already paused match alone.
 */
#include "match/MatchAutoPause.hpp"

#include "match/GameManager.hpp"
#include "match/GameOptions.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/GamePad.hpp"

namespace {
void pauseMatch() {
    if (GameManager::instance && !GameManager::instance->gamePaused)
        GameManager::instance->onApplicationPause(true);
}
}  // namespace

void MatchAutoPause::update() {
    if (!ef::GamePad::disconnectedThisFrame()) return;
    ef::Log::write("Controller disconnected: the match pauses");
    pauseMatch();
}

void MatchAutoPause::onApplicationFocus(bool focused) {
    // Regaining focus does nothing here, so the match stays paused.
    if (!focused && GameOptions::get(GameOptions::Item::PauseOnFocusLoss)) pauseMatch();
}
