/*
 * Registers the listener with the audio system while enabled; the destructor also removes it if
 * still linked, and a copy starts unlinked because Link copies nothing.
 */
#include "platform/audio/AudioListener.hpp"

#include "platform/audio/AudioSystem.hpp"

namespace ef {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener::AudioListener(const AudioListener& o) = default;

AudioListener::~AudioListener() {
    if (link_.system) link_.system->remove(*this);
}

void AudioListener::onEnable() {
    if (AudioSystem* s = AudioSystem::current()) s->add(*this);
}

void AudioListener::onDisable() {
    if (link_.system) link_.system->remove(*this);
}

}  // namespace ef
