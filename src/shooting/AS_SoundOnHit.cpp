/*
 * Picks a random clip at start and plays it through the audio source on the same object, which
 * must exist by then.
 */
#include "shooting/AS_SoundOnHit.hpp"

#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace {
// Impact sounds slow down in bullet time, but never below half pitch.
float pitchNow() { return std::max(ef::Time::timeScale(), 0.5f); }
}  // namespace

void AS_SoundOnHit::start() {
    audiosource = object().getComponent<ef::AudioSource>();
    if (!audiosource || Sounds.empty()) return;
    audiosource->pitch = pitchNow();
    const int i = ef::Random::range(0, static_cast<int>(Sounds.size()));
    if (Sounds[static_cast<std::size_t>(i)])
        audiosource->playOneShot(Sounds[static_cast<std::size_t>(i)], 1.0f);
}

void AS_SoundOnHit::update() {
    // The time scale can change while the clip sounds: 0.8 gives pitch 0.8, 0.2 gives 0.5.
    if (audiosource) audiosource->pitch = pitchNow();
}
