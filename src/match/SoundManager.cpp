/*
 * Plays the match's shared sounds and sets volume and pause for the sources in two lists. The
 * stored sound switch is applied once in awake, so a later change reaches these sources only
 * through another manageSound call. Sources outside the lists are not touched by the switch or by
 * the pause methods.
 */
#include "match/SoundManager.hpp"

#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/storage/Prefs.hpp"

SoundManager* SoundManager::instance = nullptr;

namespace {

// Sets the clip and starts it from the beginning; the source's previous sound is cut off.
void playFromStart(const ef::Ref<ef::AudioSource>& source, const ef::AudioClipPtr& clip) {
    if (!source) return;
    source->clip = clip;
    source->play();
}

}  // namespace

void SoundManager::awake() {
    instance = this;
    manageSound(ef::Prefs::getInt(PrefKeys::SC));
}

void SoundManager::onDestroy() {
    // A manager that has since taken over the pointer keeps it.
    if (instance == this) instance = nullptr;
}

template <class Fn>
void SoundManager::eachMatchSource(Fn&& fn) {
    for (auto* list : {&gameAudioSources, &evAudioSources})
        for (auto& s : *list)
            if (s) fn(*s);
}

void SoundManager::manageSound(int status) {
    // Only 1 means on; an absent key reads 0 and so silences the lists.
    const float volume = status == 1 ? 1.0f : 0.0f;
    eachMatchSource([volume](ef::AudioSource& s) { s.volume = volume; });
}

void SoundManager::makeDragonRoar() { playFromStart(dragonAudioSource, dragonRoarClip); }

void SoundManager::makeDragonDeadSound() { playFromStart(dragonAudioSource, dragonDieClip); }

// Shares the dragon's source, so a click cuts off a roar that is still playing.
void SoundManager::makebuttonClickSound() { playFromStart(dragonAudioSource, buttonClickSound); }

void SoundManager::makeGameOverSound() { playFromStart(bgSource, gameOverClip); }

void SoundManager::makeplayerDeadSound() {
    // The two sources are checked separately, so one still plays when the other is not set.
    if (player) player->clip = mandead;
    if (playerFire) playerFire->clip = manFire;
    if (player) player->play();
    if (playerFire) playerFire->play();
}

void SoundManager::makeplayerDeadSoundStop() {
    if (player) player->stop();
    if (playerFire) playerFire->stop();
}

void SoundManager::pauseSounds() {
    eachMatchSource([](ef::AudioSource& s) { s.pause(); });
}

void SoundManager::resumeSounds() {
    eachMatchSource([](ef::AudioSource& s) { s.unPause(); });
}
