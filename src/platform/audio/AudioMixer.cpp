/*
 * Holds the player's volumes in one static shared by the whole program, and keeps peaks in a float
 * buffer under a ceiling. The setters pass values through unit(), so what is stored stays in 0..1
 * and the readers multiply without checking again. MasterLimiter uses none of that state: it
 * carries its gain from one process() call to the next, so one stream needs one instance, fed in
 * order.
 */
#include "platform/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

namespace ef {

namespace {
struct Volumes {
    float master = 1.0f;
    float effects = 1.0f;
    float music = 1.0f;
};
Volumes& volumes() {
    static Volumes v;
    return v;
}
// std::clamp would let a NaN through, so NaN and infinity become 1 here; -0.5 becomes 0.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

float AudioMixer::masterVolume() { return volumes().master; }
void AudioMixer::setMasterVolume(float v) { volumes().master = unit(v); }

float AudioMixer::busVolume(AudioBus bus) {
    return bus == AudioBus::Music ? volumes().music : volumes().effects;
}

void AudioMixer::setBusVolume(AudioBus bus, float v) {
    (bus == AudioBus::Music ? volumes().music : volumes().effects) = unit(v);
}

float AudioMixer::outputGain(float listenerVolume) {
    return unit(listenerVolume) * volumes().master * kHeadroom;
}

void AudioMixer::reset() { volumes() = Volumes{}; }

// At 48000 Hz, 0.08 s is 3840 samples, so the gain climbs 1/3840 per sample. The floor of 1 keeps
// a zero release time from dividing by zero.
MasterLimiter::MasterLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(ceiling), release_(1.0f / std::max(1.0f, releaseSeconds * static_cast<float>(sampleRate))) {}

void MasterLimiter::process(std::vector<float>& samples) {
    for (float& s : samples) {
        const float level = std::fabs(s);
        // Attack at once so this sample fits; otherwise let the gain recover slowly (no pumping clicks).
        if (level * gain_ > ceiling_) {
            // With a ceiling of 0.9, a level of 1.8 sets the gain to 0.5.
            gain_ = ceiling_ / level;
        } else {
            gain_ = std::min(1.0f, gain_ + release_);
            // The release step itself can lift this sample over the ceiling, so it is tested
            // again.
            if (level * gain_ > ceiling_) gain_ = ceiling_ / level;
        }
        s *= gain_;
    }
}

}  // namespace ef
