/*
 * Gives a clip its samples at once or from a builder on first need. Two once-flags guard two
 * separate results: the samples themselves, and a bare count for runs without a sound device. A
 * builder can therefore run twice, once to count and once to build, and should give the same
 * length both times.
 */
#include "platform/audio/AudioClip.hpp"

#include <utility>

#include "platform/audio/ClipBuilder.hpp"

namespace ef {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      built_(true),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, Builder builder)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), builder_(std::move(builder)) {}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, int sampleRate,
                                                 std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::deferred(std::string name, int sampleRate, Builder builder) {
    auto clip = std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(builder));
    ClipBuilder::offer(clip);
    return clip;
}

void AudioClip::build() const {
    if (built_.load(std::memory_order_acquire)) return;
    // The builder runs once, on whichever thread asks first; the others wait for it.
    std::call_once(once_, [this] {
        if (builder_) samples_ = builder_();
        // Stored last with release, so a thread that sees true also sees the finished samples.
        built_.store(true, std::memory_order_release);
    });
}

std::size_t AudioClip::sampleCount() const {
    if (built()) return samples_.size();
    if (counted_.load(std::memory_order_acquire)) return count_;
    // With a device the samples will be wanted anyway, so they are built and kept.
    if (ClipBuilder::deviceThere()) return samples().size();
    std::call_once(countOnce_, [this] {
        count_ = builder_ ? builder_().size() : 0;
        counted_.store(true, std::memory_order_release);
    });
    return count_;
}

bool AudioClip::built() const { return built_.load(std::memory_order_acquire); }

float AudioClip::length() const {
    // sampleRate_ is at least 1, so the division is defined: 22050 samples at 44100 give 0.5
    // seconds.
    return static_cast<float>(static_cast<double>(sampleCount()) / sampleRate_);
}

}  // namespace ef
