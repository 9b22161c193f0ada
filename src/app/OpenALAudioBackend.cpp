/*
 * Plays the engine's clips through OpenAL, one source per voice, in the context that create()
 * makes current. A voice id leads to a Voice holding its source, clip and placement; play()
 * fetches the clip's buffer from a cache keyed by the clip's address, uploading it on first use.
 * The cache does not keep clips alive, but voices do, so update() can periodically delete the
 * buffers of clips that have gone. A voice that got no source stays registered and silent, and the
 * methods test for that before touching OpenAL.
 */
#include "app/OpenALAudioBackend.hpp"

#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"

namespace ef {

namespace {

// The engine is left-handed with +Z forward; OpenAL is right-handed with -Z forward.
glm::vec3 toAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// How far a 3D voice carries: full volume within kReferenceDistance (unless the source sets
// its own), then 1/distance.
constexpr float kReferenceDistance = AudioBackend::kDefaultMinDistance;
// The clamped distance model stops fading here, so a farther voice keeps its faint level instead
// of reaching zero: with a reference distance of 6 it stays at 6 / 600 = 0.01 of its volume.
constexpr float kMaxDistance = 600.0f;
constexpr float kSweepSeconds = 5.0f;

// Brings a requested time into the clip. For a 3 second clip, 7 seconds becomes 1 when looping and
// 3 otherwise; callers treat an offset equal to the length as already over. Negative and
// non-finite times start at 0.
float startOffset(float seconds, const AudioClip& clip, bool loop) {
    float length = clip.length();
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0.0f;
    if (loop && length > 0.0f) return std::fmod(seconds, length);
    return std::min(seconds, length);
}

}  // namespace

// Returns null on failure, with the reason in failure when the caller passed one and in the log
// when not. What was opened up to that point is released again, the context before its device.
std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::create(const char* deviceName, std::string* failure) {
    auto fail = [failure](const char* why) {
        if (failure) {
            *failure = why;
        } else {
            Log::write(std::string("Audio: ") + why);
        }
        return nullptr;
    };
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) return fail("no sound device could be opened, the game runs silent");
    // No effect sends: the game uses none, and each of the mixer's voices carries their state.
    // The output limiter is the master bus's last guard against clipping (the mix keeps
    // headroom, so it seldom acts).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return fail("the sound device could not be started, the game runs silent");
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // From here the backend owns the device and the context, and its destructor closes them.
    auto backend =
        std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(device, context, name ? name : ""));
    return backend;
}

OpenALAudioBackend::OpenALAudioBackend(ALCdevice* device, ALCcontext* context, std::string deviceName)
    : device_(device), context_(context), deviceName_(std::move(deviceName)) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);  // nothing reports velocities; moving emitters must not warble
    alListenerf(AL_GAIN, masterVolume_);
    // Clears any error left by the setup, so that the first later check does not blame an
    // unrelated call.
    alGetError();
}

// The order matters. OpenAL calls act on the current context, so it is selected first; sources go
// before buffers, because a buffer still attached to a source cannot be deleted; and the context
// must be detached before it is destroyed and the device closed.
OpenALAudioBackend::~OpenALAudioBackend() {
    alcMakeContextCurrent(context_);
    for (auto& [id, voice] : voices_) {
        if (voice.source) {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenALAudioBackend::checkError(const char* what) {
    // Read even when a report was already made, because reading is what clears OpenAL's error
    // flag.
    ALenum error = alGetError();
    if (error == AL_NO_ERROR || reportedError_) return;
    // One line per run is enough to diagnose; a broken device would otherwise flood the log.
    reportedError_ = true;
    Log::write(std::string("Audio: OpenAL error ") + std::to_string(error) + " in " + what);
}

const OpenALAudioBackend::Voice* OpenALAudioBackend::find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

OpenALAudioBackend::Voice* OpenALAudioBackend::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId OpenALAudioBackend::createVoice() {
    Voice voice;
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        // Source 0 marks a silent voice. It still gets an id, so callers need no special case.
        voice.source = 0;
        if (!reportedError_) {
            reportedError_ = true;
            Log::write("Audio: out of OpenAL sources, a sound stays silent");
        }
    } else {
        alSourcef(voice.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(voice.source, AL_MAX_DISTANCE, kMaxDistance);
        applyPlacement(voice);
        checkError("createVoice");
    }
    VoiceId id = nextVoiceId();
    voices_.emplace(id, std::move(voice));
    return id;
}

void OpenALAudioBackend::destroyVoice(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (ALuint source = it->second.source) {
        alSourceStop(source);
        // Detaches the buffer, so the cache is free to delete it once its clip is gone.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        checkError("destroyVoice");
    }
    voices_.erase(it);
}

// Returns the cached buffer for a clip or uploads a new one, and 0 on failure. The cache entry
// refers to the clip weakly, which is how a dead clip can be told from a live one at the same
// address.
ALuint OpenALAudioBackend::bufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // A new clip at the address of a dead one: the old buffer is free (no voice holds it).
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    std::vector<ALshort> pcm(clip->sampleCount());
    const auto& samples = clip->samples();
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Non-finite samples become silence, since clamping would let a NaN through to the
        // rounding. A sample of 0.5 gives 16383.5, rounded to 16384, and the extremes are -32767
        // and 32767.
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<ALshort>(std::lround(s * 32767.0f));
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the data, so pcm may go at the end of the call. Mono matters: OpenAL does not
    // place multi-channel buffers in space.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
        if (!reportedError_) {
            reportedError_ = true;
            Log::write("Audio: could not load the sound \"" + clip->name() + "\"");
        }
        // Failures are not cached, so the next play of this clip tries the upload again.
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

void OpenALAudioBackend::applyPlacement(const Voice& voice) {
    if (!voice.source) return;
    // A voice that is not spatial sits at the origin relative to the listener, so distance does
    // not fade it. Its worldPosition is kept, and setSpatial() can return it there.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, voice.spatial ? AL_FALSE : AL_TRUE);
    glm::vec3 p = voice.spatial ? toAl(voice.worldPosition) : glm::vec3(0.0f);
    alSource3f(voice.source, AL_POSITION, p.x, p.y, p.z);
}

void OpenALAudioBackend::play(VoiceId id, AudioClipPtr clip, float volume, float pitch, bool loop,
                              float startSeconds) {
    Voice* voice = find(id);
    if (!voice) return;
    // Stored even without a source. Holding the clip keeps its cache entry from expiring while the
    // voice uses the buffer.
    voice->clip = std::move(clip);
    ALuint source = voice->source;
    if (!source) return;
    // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first; the
    // rewind also resets its offset.
    alSourceStop(source);
    alSourceRewind(source);
    alSourcef(source, AL_GAIN, clampVolume(volume));
    alSourcef(source, AL_PITCH, clampPitch(pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // An empty or null clip gives buffer 0, which detaches the previous sound and leaves the voice
    // stopped.
    ALuint buffer = voice->clip && !voice->clip->empty() ? bufferFor(voice->clip) : 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (buffer) {
        float offset = startOffset(startSeconds, *voice->clip, loop);
        if (!loop && offset >= voice->clip->length()) {
            checkError("play");
            return;  // started at its end: already over
        }
        // Set before playing, so the sound begins at the offset.
        alSourcef(source, AL_SEC_OFFSET, offset);
        alSourcePlay(source);
    }
    checkError("play");
}

void OpenALAudioBackend::pause(VoiceId id) {
    // An unknown id or a voice without a source counts as Stopped, so past this test find() cannot
    // return null.
    if (state(id) != State::Playing) return;
    alSourcePause(find(id)->source);
    checkError("pause");
}

void OpenALAudioBackend::resume(VoiceId id) {
    // Just a paused voice resumes; alSourcePlay on a stopped one would start it again from the
    // beginning.
    if (state(id) != State::Paused) return;
    alSourcePlay(find(id)->source);
    checkError("resume");
}

void OpenALAudioBackend::stop(VoiceId id) {
    const Voice* voice = find(id);
    if (!voice || !voice->source) return;
    alSourceStop(voice->source);
    alSourceRewind(voice->source);
    checkError("stop");
}

void OpenALAudioBackend::setVolume(VoiceId id, float volume) {
    if (const Voice* voice = find(id); voice && voice->source) {
        alSourcef(voice->source, AL_GAIN, clampVolume(volume));
        checkError("setVolume");
    }
}

void OpenALAudioBackend::setPitch(VoiceId id, float pitch) {
    if (const Voice* voice = find(id); voice && voice->source) {
        alSourcef(voice->source, AL_PITCH, clampPitch(pitch));
        checkError("setPitch");
    }
}

void OpenALAudioBackend::setLoop(VoiceId id, bool loop) {
    if (const Voice* voice = find(id); voice && voice->source) {
        // Takes effect on a playing source too: with looping switched off, the current pass runs
        // to its end.
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        checkError("setLoop");
    }
}

void OpenALAudioBackend::seek(VoiceId id, float seconds) {
    State s = state(id);
    // Past this point the voice is playing or paused, so it has both a source and a clip.
    if (s == State::Stopped) return;
    const Voice* voice = find(id);
    ALint loop = AL_FALSE;
    alGetSourcei(voice->source, AL_LOOPING, &loop);
    float offset = startOffset(seconds, *voice->clip, loop == AL_TRUE);
    // Seeking to 12 seconds in a 10 second clip stops the voice, while a looping one continues at
    // 2.
    if (loop != AL_TRUE && offset >= voice->clip->length()) {
        stop(id);
        return;
    }
    alSourcef(voice->source, AL_SEC_OFFSET, offset);
    checkError("seek");
}

void OpenALAudioBackend::setPosition(VoiceId id, const glm::vec3& position) {
    if (Voice* voice = find(id)) {
        voice->worldPosition = position;
        // Giving a position also makes the voice spatial; setSpatial(false) afterwards undoes
        // that.
        voice->spatial = true;
        applyPlacement(*voice);
        checkError("setPosition");
    }
}

void OpenALAudioBackend::setSpatial(VoiceId id, bool spatial) {
    if (Voice* voice = find(id)) {
        voice->spatial = spatial;
        applyPlacement(*voice);
        checkError("setSpatial");
    }
}

void OpenALAudioBackend::setMinDistance(VoiceId id, float meters) {
    // An unusable distance leaves the previous one in force. With 10 metres set, a voice 40 metres
    // away plays at 10 / 40 = a quarter of its volume.
    if (!std::isfinite(meters) || meters <= 0) return;
    if (Voice* voice = find(id); voice && voice->source) {
        alSourcef(voice->source, AL_REFERENCE_DISTANCE, meters);
        checkError("setMinDistance");
    }
}

AudioBackend::State OpenALAudioBackend::state(VoiceId id) const {
    const Voice* voice = find(id);
    if (!voice || !voice->source) return State::Stopped;
    ALint value = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &value);
    if (value == AL_PLAYING) return State::Playing;
    if (value == AL_PAUSED) return State::Paused;
    // Covers the initial state as well, where a source is before its first play and after a
    // rewind.
    return State::Stopped;
}

float OpenALAudioBackend::positionSeconds(VoiceId id) const {
    if (state(id) == State::Stopped) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(find(id)->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::setListener(const glm::vec3& position, const glm::vec3& forward,
                                     const glm::vec3& up) {
    // Position and both directions are mirrored the same way as the voices; converting just some
    // of them would put sounds on the wrong side.
    glm::vec3 p = toAl(position);
    glm::vec3 f = toAl(forward);
    glm::vec3 u = toAl(up);
    ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    checkError("setListener");
}

void OpenALAudioBackend::setMasterVolume(float volume) {
    masterVolume_ = clampVolume(volume);
    alListenerf(AL_GAIN, masterVolume_);
    checkError("setMasterVolume");
}

void OpenALAudioBackend::releaseUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            // erase() returns the next entry, so the loop advances by itself in the other branch
            // only.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    checkError("releaseUnusedBuffers");
}

void OpenALAudioBackend::update(float realDt) {
    // Written as a negation so that a NaN step is rejected too and cannot spoil the running sum.
    if (!(realDt > 0.0f)) return;
    sinceSweep_ += realDt;
    if (sinceSweep_ >= kSweepSeconds) {
        sinceSweep_ = 0.0f;
        releaseUnusedBuffers();
    }
}

}  // namespace ef
