/*
 * Copies the sound switch to the source's mute flag every update and passes on the pause state
 * only when it changes.
 */
#include "match/MatchSwitchedSound.hpp"

#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"

void MatchSwitchedSound::update() {
    auto* source = getComponent<ef::AudioSource>();
    if (!source) return;
    // Set before the pause check, so the switch also takes effect during a pause.
    source->mute = ef::Prefs::getInt(PrefKeys::SC) != 1;
    const bool paused = GameManager::instance && GameManager::instance->gamePaused;
    if (paused == held_) return;
    held_ = paused;
    if (paused) {
        source->pause();
    } else {
        source->unPause();
    }
}
