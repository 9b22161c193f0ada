/*
 * Holds the one backend the engine plays through, plus the clamps and id counter that backends
 * share.
 */
#include "platform/audio/AudioBackend.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/ClipBuilder.hpp"
#include "platform/audio/NullAudioBackend.hpp"

namespace ef {

namespace {
// Built on first use, so current() has a null backend to return even before setCurrent() is
// called.
std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::current() { return *slot(); }

AudioBackend& AudioBackend::setCurrent(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    // The old backend is destroyed here, so references taken from current() earlier no longer
    // hold.
    slot() = std::move(backend);
    // A device to play them: clips not made yet are made in the background from now on.
    if (slot()->hasDevice()) ClipBuilder::startBackground();
    return *slot();
}

float AudioBackend::clampVolume(float volume) {
    // std::clamp would let NaN through; infinity also becomes 0, not 1.
    if (!std::isfinite(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

float AudioBackend::clampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, 0.0f, kMaxPitch);
}

VoiceId AudioBackend::nextVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1);
}

}  // namespace ef
