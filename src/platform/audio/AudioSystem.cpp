/*
 * Carries the state of audio components to the backend once per frame: master gain, listener
 * placement, then each source's pause and settings, and the device update last so that it works
 * with this frame's values. Sources and listeners join and leave through add() and remove(), and
 * each holds a link back to the system. The lists are not owning, so a component must leave before
 * it dies.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SystemMembers.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {
// After animation (its events start sounds) and particles.
AudioSystem::AudioSystem() { order = 30; }

// Clears the links so that components outliving the system do not call remove() on it from their
// destructors.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_)
        if (s) s->link_.system = nullptr;
    for (AudioListener* l : listeners_)
        if (l) l->link_.system = nullptr;
}

AudioSystem* AudioSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->system<AudioSystem>() : nullptr;
}

void AudioSystem::add(AudioSource& s) { SystemMembers::join(*this, s.link_.system, sources_, s); }

void AudioSystem::remove(AudioSource& s) {
    SystemMembers::leave(*this, s.link_.system, sources_, s, walking_);
}

void AudioSystem::add(AudioListener& l) { SystemMembers::join(*this, l.link_.system, listeners_, l); }

void AudioSystem::remove(AudioListener& l) {
    SystemMembers::leave(*this, l.link_.system, listeners_, l, walking_);
}

std::size_t AudioSystem::sourceCount() const { return SystemMembers::live(sources_); }

void AudioSystem::afterTick() {
    AudioBackend& backend = AudioBackend::current();
    backend.setMasterVolume(AudioMixer::outputGain(AudioListener::volume));
    // The first active listener in the list wins; if there is none, the backend keeps the last
    // placement it was given.
    for (AudioListener* l : listeners_) {
        if (!l || !l->isActiveAndEnabled()) continue;
        const Transform& t = l->transform();
        backend.setListener(t.position(), t.forward(), t.up());
        break;
    }
    // remove() passes this flag on to SystemMembers::leave(). The walk goes by index and skips
    // null entries, which are erased only after it ends, so positions hold still meanwhile.
    walking_ = true;
    const bool pauseNow = AudioListener::pause;
    // Sources are told only when the pause flips; one that starts a sound in between checks
    // AudioListener::pause itself.
    const bool pauseChanged = pauseNow != appliedPause_;
    appliedPause_ = pauseNow;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i];
        if (!s) continue;
        if (pauseChanged) s->holdForListener(pauseNow, backend);
        s->applySettings(backend);
    }
    walking_ = false;
    std::erase(sources_, nullptr);
    std::erase(listeners_, nullptr);
    backend.update(Time::unscaledDeltaTime());
}

}  // namespace ef
