#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ef {

// A sound held in memory: mono float samples in [-1, 1] at a fixed rate.
// Clips never change once built; they are shared as std::shared_ptr<const AudioClip>.
class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    static std::shared_ptr<const AudioClip> make(std::string name, int sampleRate,
                                                 std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t sampleCount() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }

    // Length in seconds.
    float length() const;

  private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ef
