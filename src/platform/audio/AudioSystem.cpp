#include "platform/audio/AudioSystem.hpp"

#include <algorithm>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {
namespace {

template <class T>
void addTo(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T& item, bool walking) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    if (walking) {
        *it = nullptr;
    } else {
        list.erase(it);
    }
}

}  // namespace

// After animation (its events start sounds) and particles.
AudioSystem::AudioSystem() { order = 30; }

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

void AudioSystem::add(AudioSource& s) {
    if (s.link_.system && s.link_.system != this) s.link_.system->remove(s);
    s.link_.system = this;
    addTo(sources_, s);
}

void AudioSystem::remove(AudioSource& s) {
    if (s.link_.system != this) return;
    s.link_.system = nullptr;
    removeFrom(sources_, s, walking_);
}

void AudioSystem::add(AudioListener& l) {
    if (l.link_.system && l.link_.system != this) l.link_.system->remove(l);
    l.link_.system = this;
    addTo(listeners_, l);
}

void AudioSystem::remove(AudioListener& l) {
    if (l.link_.system != this) return;
    l.link_.system = nullptr;
    removeFrom(listeners_, l, walking_);
}

std::size_t AudioSystem::sourceCount() const {
    return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s; }));
}

void AudioSystem::afterTick() {
    AudioBackend& backend = AudioBackend::current();
    backend.setMasterVolume(AudioListener::volume);
    for (AudioListener* l : listeners_) {
        if (!l || !l->isActiveAndEnabled()) continue;
        const Transform& t = l->transform();
        backend.setListener(t.position(), t.forward(), t.up());
        break;
    }
    walking_ = true;
    const bool pauseNow = AudioListener::pause;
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
