/*
 * Simulates audio playback in memory by moving a clock for each voice instead of feeding a device.
 * Voices live in a map keyed by id, and calls with an unknown id do nothing or report a stopped
 * voice at zero. play() loads and starts a voice, update() then moves every playing voice forward
 * by real time and stops or wraps it at the clip's end. mixAhead() renders samples from that same
 * state without changing it. Listener and world positions are stored but do not affect the mix.
 */
#include "platform/audio/NullAudioBackend.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.hpp"

namespace ef {

namespace {
float clipLength(const AudioClipPtr& clip) { return clip ? clip->length() : 0.0f; }

// Turns a requested offset into a valid clip position. NaN, infinite and negative offsets become
// 0. With a 4 second clip, an offset of 9 wraps to 1 when looping and is held at 4 otherwise.
float clampStart(float seconds, float length, bool loop) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return 0.0f;
    if (loop && length > 0.0f) return std::fmod(seconds, length);
    return std::min(seconds, length);
}
}  // namespace

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

// The ids come in the map's order, which is unspecified, so callers must not read creation order
// into it.
std::vector<VoiceId> NullAudioBackend::voiceIds() const {
    std::vector<VoiceId> ids;
    ids.reserve(voices_.size());
    for (const auto& [id, v] : voices_) ids.push_back(id);
    return ids;
}

VoiceId NullAudioBackend::createVoice() {
    VoiceId id = nextVoiceId();
    voices_.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::destroyVoice(VoiceId id) { voices_.erase(id); }

// Restarts the voice even if it is already playing. Distance, world position and the spatial flag
// are left alone, so they carry over from one clip to the next.
void NullAudioBackend::play(VoiceId id, AudioClipPtr clip, float volume, float pitch, bool loop,
                            float startSeconds) {
    Voice* v = find(id);
    if (!v) return;
    v->clip = std::move(clip);
    v->volume = clampVolume(volume);
    v->pitch = clampPitch(pitch);
    v->loop = loop;
    v->position = 0.0f;
    // Without a playable clip the voice ends up stopped, whatever it was doing before, and the
    // play count and serial stay as they were.
    if (!v->clip || v->clip->empty()) {
        v->state = State::Stopped;
        return;
    }
    v->position = clampStart(startSeconds, clipLength(v->clip), loop);
    v->state = State::Playing;
    ++v->playCount;
    // The serial is shared by all voices, so comparing lastPlay tells which of two voices started
    // later.
    v->lastPlay = ++playSerial_;
}

void NullAudioBackend::pause(VoiceId id) {
    if (Voice* v = find(id); v && v->state == State::Playing) v->state = State::Paused;
}

void NullAudioBackend::resume(VoiceId id) {
    if (Voice* v = find(id); v && v->state == State::Paused) v->state = State::Playing;
}

// The clip and the play counters survive a stop; only state and position are reset. resume()
// cannot revive the voice, since it acts on paused ones alone.
void NullAudioBackend::stop(VoiceId id) {
    if (Voice* v = find(id)) {
        v->state = State::Stopped;
        v->position = 0.0f;
    }
}

void NullAudioBackend::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = clampVolume(volume);
}

void NullAudioBackend::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) v->pitch = clampPitch(pitch);
}

void NullAudioBackend::setLoop(VoiceId id, bool loop) {
    if (Voice* v = find(id)) v->loop = loop;
}

void NullAudioBackend::seek(VoiceId id, float seconds) {
    Voice* v = find(id);
    if (!v || v->state == State::Stopped) return;
    float length = clipLength(v->clip);
    v->position = clampStart(seconds, length, v->loop);
    // A one-shot moved to its end or beyond finishes here at once, without waiting for update(). A
    // looping voice has already been wrapped by clampStart().
    if (!v->loop && v->position >= length) {
        v->state = State::Stopped;
        v->position = 0.0f;
    }
}

// Giving a voice a place also makes it spatial; call setSpatial(id, false) afterwards to undo
// that.
void NullAudioBackend::setPosition(VoiceId id, const glm::vec3& position) {
    if (Voice* v = find(id)) {
        v->worldPosition = position;
        v->spatial = true;
    }
}

void NullAudioBackend::setSpatial(VoiceId id, bool spatial) {
    if (Voice* v = find(id)) v->spatial = spatial;
}

void NullAudioBackend::setMinDistance(VoiceId id, float meters) {
    if (Voice* v = find(id); v && std::isfinite(meters) && meters > 0) v->minDistance = meters;
}

AudioBackend::State NullAudioBackend::state(VoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->state : State::Stopped;
}

float NullAudioBackend::positionSeconds(VoiceId id) const {
    const Voice* v = voice(id);
    return v && v->state != State::Stopped ? v->position : 0.0f;
}

void NullAudioBackend::setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    listenerPosition_ = position;
    listenerForward_ = forward;
    listenerUp_ = up;
}

void NullAudioBackend::setMasterVolume(float volume) { masterVolume_ = clampVolume(volume); }

void NullAudioBackend::update(float realDt) {
    // The negated comparison also rejects NaN, which would otherwise stick in every playing
    // position.
    if (!(realDt > 0.0f) || !std::isfinite(realDt)) return;
    for (auto& [id, v] : voices_) {
        if (v.state != State::Playing) continue;
        float length = clipLength(v.clip);
        // Pitch scales the clock: at pitch 2, half a second of real time uses up one second of
        // clip.
        v.position += realDt * v.pitch;
        if (v.position < length) continue;
        if (v.loop && length > 0.0f) {
            // Keeps the overshoot so loops stay in time: 1.9 s plus 0.3 s in a 2 s clip gives 0.2
            // s, not 0.
            v.position = std::fmod(v.position, length);
        } else {
            v.state = State::Stopped;
            v.position = 0.0f;
        }
    }
}

std::vector<float> NullAudioBackend::mixAhead(float seconds, int sampleRate, bool limited) const {
    const std::size_t n =
        seconds > 0.0f ? static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)) : 0;
    std::vector<float> out(n, 0.0f);
    for (const auto& [id, v] : voices_) {
        if (v.state != State::Playing || !v.clip || v.clip->empty()) continue;
        const auto& src = v.clip->samples();
        // Source samples to advance per output sample. A 22050 Hz clip at pitch 1 mixed at 44100
        // Hz steps by 0.5, so each source sample is used twice; there is no interpolation.
        const double step = static_cast<double>(v.pitch) * v.clip->sampleRate() / sampleRate;
        double at = static_cast<double>(v.position) * v.clip->sampleRate();
        for (std::size_t i = 0; i < n; ++i, at += step) {
            auto k = static_cast<std::size_t>(at);
            if (k >= src.size()) {
                // A finished one-shot adds nothing more, and the rest of the buffer keeps what
                // other voices put there.
                if (!v.loop) break;
                // Wraps the running cursor itself, not just the index, so later steps continue
                // from the wrapped place with its fraction intact.
                at = std::fmod(at, static_cast<double>(src.size()));
                k = static_cast<std::size_t>(at);
            }
            out[i] += src[k] * v.volume;
        }
    }
    // Master gain comes before the limiter, so the limiter works on the level that would really be
    // put out.
    for (float& s : out) s *= masterVolume_;
    if (limited) MasterLimiter(sampleRate).process(out);
    return out;
}

}  // namespace ef
