#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ef {

// A sound held in memory: mono float samples in [-1, 1] at a fixed rate.
// Clips never change once built; they are shared as std::shared_ptr<const AudioClip>.
// A deferred clip is made from its builder the first time anything asks for its samples (or
// earlier, when a sound device is there: see ClipBuilder); a run that never plays it never
// makes it. Without a device only its length is ever asked for: it is then made once to
// count its samples, and the samples are let go.
class AudioClip {
  public:
    using Builder = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    AudioClip(std::string name, int sampleRate, Builder builder);

    static std::shared_ptr<const AudioClip> make(std::string name, int sampleRate,
                                                 std::vector<float> samples);
    static std::shared_ptr<const AudioClip> deferred(std::string name, int sampleRate, Builder builder);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const {
        build();
        return samples_;
    }
    std::size_t sampleCount() const;
    bool empty() const { return sampleCount() == 0; }

    // Length in seconds.
    float length() const;

    // Makes a deferred clip's samples now (any thread; one builds, the others wait for it).
    void build() const;
    bool built() const;

  private:
    std::string name_;
    int sampleRate_;
    Builder builder_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> built_{false};
    mutable std::vector<float> samples_;
    mutable std::once_flag countOnce_;
    mutable std::atomic<bool> counted_{false};
    mutable std::size_t count_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ef
