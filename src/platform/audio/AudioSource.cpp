/*
 * Turns a source's public fields into calls on backend voices: one voice for play() and a small
 * pool for playOneShot(). Starting a sound sends the settings it needs at once; after that
 * AudioSystem calls applySettings() every frame, and holdForListener() when the listener's pause
 * flips. Voice ids mean something only to the backend that made them, so backend_ is compared with
 * the current backend before a stored id is used. paused_ and heldByListener_ record separately
 * who stopped the sound, so lifting one pause does not undo the other.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

// A copy (a clone of a template) plays on voices of its own.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      spatialBlend(o.spatialBlend) {}

// Leaves the system first, so its list keeps no pointer to a dead source. A system that dies
// earlier clears link_.system itself, and then this step is skipped.
AudioSource::~AudioSource() {
    if (link_.system) link_.system->remove(*this);
    releaseVoices();
}

// Volume 0.8, scale 0.5 and a bus at 0.5 give 0.2. The master volume is left out because
// AudioSystem::afterTick() sets it on the device, and counting it here would apply it twice.
float AudioSource::effectiveVolume(float scale) const {
    return mute ? 0.0f : volume * scale * AudioMixer::busVolume(bus);
}

// Returns false when the backend differs from the remembered one, also on first use, and has then
// already adopted the new one with no voices. pause(), stop() and the like give up on false, as
// nothing is left to act on; ensureVoice() ignores the result and makes a new voice.
bool AudioSource::sameBackend(AudioBackend& backend) {
    if (backend_ == &backend) return true;
    // The backend was replaced: the old voices went with it.
    backend_ = &backend;
    voice_ = kNoVoice;
    // The ids are dropped without destroyVoice(), since the new backend never made them.
    oneShots_.fill(kNoVoice);
    applied_.valid = false;
    return false;
}

VoiceId AudioSource::ensureVoice() {
    AudioBackend& backend = AudioBackend::current();
    sameBackend(backend);
    if (voice_ == kNoVoice) voice_ = backend.createVoice();
    return voice_;
}

void AudioSource::releaseVoices() {
    if (!backend_) return;
    AudioBackend& backend = AudioBackend::current();
    // backend_ may point to a backend that is gone, so it is only compared here and calls go
    // through the current one.
    if (backend_ == &backend) {
        if (voice_ != kNoVoice) backend.destroyVoice(voice_);
        for (VoiceId v : oneShots_)
            if (v != kNoVoice) backend.destroyVoice(v);
    }
    voice_ = kNoVoice;
    oneShots_.fill(kNoVoice);
    backend_ = nullptr;
    applied_.valid = false;
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || !object().isLive()) return;
    const VoiceId v = ensureVoice();
    AudioBackend& backend = AudioBackend::current();
    backend.play(v, clip, effectiveVolume(), pitch, loop, 0.0f);
    // Forgetting what was applied makes the applySettings() call below send every field, including
    // the position and minimum distance that backend.play() is not given. Without it a moved
    // source could be heard from its old place until the next frame.
    applied_.valid = false;
    paused_ = false;
    heldByListener_ = false;
    applySettings(backend);
    // A play() during the listener's pause starts the voice and holds it at once, so it is heard
    // when that pause ends. The isPlaying() test keeps the flag off when nothing started.
    if (AudioListener::pause && backend.isPlaying(v)) {
        backend.pause(v);
        heldByListener_ = true;
    }
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || oneShot->empty() || !isActiveAndEnabled() || !object().isLive()) return;
    AudioBackend& backend = AudioBackend::current();
    sameBackend(backend);
    // A free extra voice, else the one that started longest ago.
    std::size_t slot = 0;
    bool found = false;
    for (std::size_t i = 0; i < kOneShotVoices && !found; ++i) {
        // A slot is free if it never had a voice or its voice has run out; a paused one-shot still
        // counts as busy.
        if (oneShots_[i] == kNoVoice || backend.state(oneShots_[i]) == AudioBackend::State::Stopped) {
            slot = i;
            found = true;
        }
    }
    // Start numbers 5, 6, 3, 8 pick slot 2. The serial only grows, so the smallest number is the
    // oldest start.
    if (!found)
        for (std::size_t i = 1; i < kOneShotVoices; ++i)
            if (oneShotStarted_[i] < oneShotStarted_[slot]) slot = i;
    if (oneShots_[slot] == kNoVoice) oneShots_[slot] = backend.createVoice();
    const VoiceId v = oneShots_[slot];
    // Kept so that applySettings() can work out this one-shot's volume again when the source's
    // volume, mute or bus changes.
    oneShotScale_[slot] = volumeScale;
    oneShotStarted_[slot] = ++oneShotSerial_;
    backend.play(v, std::move(oneShot), effectiveVolume(volumeScale), pitch, false, 0.0f);
    if (spatialBlend > 0) {
        backend.setPosition(v, transform().position());
        backend.setMinDistance(v, minDistance);
    }
    if (AudioListener::pause) {
        backend.pause(v);
        heldByListener_ = true;
    }
}

void AudioSource::pause() {
    // Set before the early returns, so the wish to be paused is remembered even with no voice to
    // pause; the next play() or stop() clears it.
    paused_ = true;
    if (!backend_) return;
    AudioBackend& backend = AudioBackend::current();
    if (!sameBackend(backend)) return;
    if (voice_ != kNoVoice) backend.pause(voice_);
    for (VoiceId v : oneShots_)
        if (v != kNoVoice) backend.pause(v);
}

void AudioSource::unPause() {
    paused_ = false;
    if (!backend_ || heldByListener_) return;  // the listener's pause still holds them
    AudioBackend& backend = AudioBackend::current();
    if (!sameBackend(backend)) return;
    if (voice_ != kNoVoice) backend.resume(voice_);
    for (VoiceId v : oneShots_)
        if (v != kNoVoice) backend.resume(v);
}

void AudioSource::stop() {
    paused_ = false;
    // With this flag cleared, the end of the listener's pause does not resume voices that were
    // stopped meanwhile.
    heldByListener_ = false;
    if (!backend_) return;
    AudioBackend& backend = AudioBackend::current();
    if (!sameBackend(backend)) return;
    if (voice_ != kNoVoice) backend.stop(voice_);
    for (VoiceId v : oneShots_)
        if (v != kNoVoice) backend.stop(v);
}

bool AudioSource::isPlaying() const {
    // The backend comparison must come before backend_ is used: once it matches, the pointer is
    // known to be the current backend.
    if (voice_ == kNoVoice || backend_ != &AudioBackend::current()) return false;
    const auto state = backend_->state(voice_);
    // Held by the listener's pause only: still counts as playing, as it goes on by itself.
    return state == AudioBackend::State::Playing ||
           (state == AudioBackend::State::Paused && heldByListener_ && !paused_);
}

bool AudioSource::isPaused() const {
    if (voice_ == kNoVoice || backend_ != &AudioBackend::current()) return false;
    return paused_ && backend_->isPaused(voice_);
}

float AudioSource::time() const {
    if (voice_ == kNoVoice || backend_ != &AudioBackend::current()) return 0.0f;
    return backend_->positionSeconds(voice_);
}

void AudioSource::setTime(float seconds) {
    if (voice_ == kNoVoice) return;
    AudioBackend& backend = AudioBackend::current();
    if (sameBackend(backend)) backend.seek(voice_, seconds);
}

void AudioSource::applySettings(AudioBackend& backend) {
    // A source that has never played has no backend_ and costs nothing more per frame.
    if (!backend_ || !sameBackend(backend)) return;
    const bool spatial = spatialBlend > 0;
    // Read once, so the main voice and the one-shots are all placed at the same point in a call.
    const Vector3 where = spatial ? transform().position() : Vector3(0);
    auto place = [&](VoiceId v) {
        if (spatial) {
            backend.setPosition(v, where);
        } else {
            backend.setSpatial(v, false);
        }
    };
    if (voice_ != kNoVoice) {
        Applied& a = applied_;
        const float vol = effectiveVolume();
        // Each field goes out only if it differs from the last one sent, or if applied_ was
        // invalidated by a new play() or a new backend.
        if (!a.valid || a.volume != vol) backend.setVolume(voice_, vol);
        if (!a.valid || a.pitch != pitch) backend.setPitch(voice_, pitch);
        if (!a.valid || a.loop != loop) backend.setLoop(voice_, loop);
        if (!a.valid || a.spatial != spatial || (spatial && a.where != where)) place(voice_);
        if (!a.valid || a.minDistance != minDistance) backend.setMinDistance(voice_, minDistance);
        a.valid = true;
        a.volume = vol;
        a.pitch = pitch;
        a.loop = loop;
        a.spatial = spatial;
        a.minDistance = minDistance;
        a.where = where;
    }
    // One-shots have no record of what was sent, so each one not stopped gets its volume, pitch
    // and place every frame.
    for (std::size_t i = 0; i < kOneShotVoices; ++i) {
        const VoiceId v = oneShots_[i];
        if (v == kNoVoice || backend.state(v) == AudioBackend::State::Stopped) continue;
        backend.setVolume(v, effectiveVolume(oneShotScale_[i]));
        backend.setPitch(v, pitch);
        place(v);
    }
}

void AudioSource::holdForListener(bool hold, AudioBackend& backend) {
    if (!backend_ || !sameBackend(backend)) return;
    auto each = [&](auto&& fn) {
        if (voice_ != kNoVoice) fn(voice_);
        for (VoiceId v : oneShots_)
            if (v != kNoVoice) fn(v);
    };
    if (hold) {
        bool any = false;
        each([&](VoiceId v) {
            // Voices already paused or stopped are left alone, so the flag is raised only when
            // this hold really paused something.
            if (backend.isPlaying(v)) {
                backend.pause(v);
                any = true;
            }
        });
        // The old value is kept because a sound started during the pause may already have set the
        // flag.
        heldByListener_ = heldByListener_ || any;
    } else if (heldByListener_) {
        heldByListener_ = false;
        // A source that was also paused by pause() stays silent here; with the flag now cleared,
        // unPause() can resume it.
        if (!paused_) each([&](VoiceId v) { backend.resume(v); });
    }
}

void AudioSource::onEnable() {
    // Joins the system before playing, so the new voice gets its updates from the next afterTick()
    // on.
    if (AudioSystem* s = AudioSystem::current()) s->add(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (link_.system) link_.system->remove(*this);
}

}  // namespace ef
