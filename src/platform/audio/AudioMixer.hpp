#pragma once
#include <cstddef>
#include <vector>

namespace ef {

// Which bus a source plays on; each bus has a volume of its own under the master volume.
enum class AudioBus { Effects, Music };

// The player's volumes and the headroom of the master bus. A source's voice is heard at its
// own volume times its bus's volume; the device's master gain is the sound switch's volume
// (AudioListener::volume) times the player's master volume times kHeadroom, so several loud
// sounds at once stay below full scale, and the master limiter catches what still would not.
class AudioMixer {
  public:
    static constexpr float kHeadroom = 0.5f;        // -6 dB for everything that coincides
    static constexpr float kLimiterCeiling = 0.9f;  // no output sample goes above this

    static float masterVolume();  // 0..1
    static void setMasterVolume(float v);
    static float busVolume(AudioBus bus);  // 0..1
    static void setBusVolume(AudioBus bus, float v);
    // What the device's master gain is set to, given the sound switch's volume.
    static float outputGain(float listenerVolume);
    static void reset();  // every volume back to 1
};

// A peak limiter for the master bus: instant attack (no output sample above the ceiling),
// smooth release. Used where we mix ourselves; the OpenAL device runs its own output limiter.
class MasterLimiter {
  public:
    MasterLimiter(int sampleRate, float ceiling = AudioMixer::kLimiterCeiling, float releaseSeconds = 0.08f);
    void process(std::vector<float>& samples);
    float gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;  // per-sample step of the gain back toward 1
    float gain_ = 1.0f;
};

}  // namespace ef
