/*
 * Each update turns the wave banner's state into a mix that sets the volumes of two music sources,
 * and passes pause changes on to all three sources.
 */
#include "match/MatchMusic.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"

void MatchMusic::update() {
    const bool soundOn = ef::Prefs::getInt(PrefKeys::SC) == 1;
    const bool paused = GameManager::instance && GameManager::instance->gamePaused;
    if (paused != held_) {
        held_ = paused;
        for (const auto* s : {&calm, &wave, &cue})
            if (*s) paused ? (*s)->pause() : (*s)->unPause();
    }
    // Leaving here freezes the fade and the wave state during a pause.
    if (paused) return;
    const bool waveNow = waveBanner && waveBanner->activeSelf();
    if (waveNow && !waveOn_ && soundOn && cue) cue->play();
    waveOn_ = waveNow;
    // With a 1.5 second fade, a 0.03 second frame moves the mix by 0.02; a fade time of zero or
    // less switches at once.
    const float step = fadeSeconds > 0 ? ef::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
    mix_ = std::clamp(mix_ + (waveOn_ ? step : -step), 0.0f, 1.0f);
    const float sw = soundOn ? 1.0f : 0.0f;
    if (calm) calm->volume = calmVolume * (1.0f - mix_) * sw;
    if (wave) wave->volume = waveVolume * mix_ * sw;
    if (cue) cue->volume = sw;
}
