#pragma once

#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace ef {

// Plays without a device: keeps the clock of every voice as a real device would, so headless
// runs and tests can ask what is playing, where, how loud and since when.
class NullAudioBackend : public AudioBackend {
  public:
    struct Voice {
        AudioClipPtr clip;
        State state = State::Stopped;
        float position = 0.0f;  // seconds into the clip
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool spatial = false;
        float minDistance = kDefaultMinDistance;
        glm::vec3 worldPosition{0.0f};
        int playCount = 0;           // play() calls that started the clip
        std::uint64_t lastPlay = 0;  // order of the latest start among all voices (0 = never)
    };

    VoiceId createVoice() override;
    void destroyVoice(VoiceId id) override;

    void play(VoiceId id, AudioClipPtr clip, float volume, float pitch, bool loop,
              float startSeconds = 0.0f) override;
    void pause(VoiceId id) override;
    void resume(VoiceId id) override;
    void stop(VoiceId id) override;

    void setVolume(VoiceId id, float volume) override;
    void setPitch(VoiceId id, float pitch) override;
    void setLoop(VoiceId id, bool loop) override;
    void seek(VoiceId id, float seconds) override;
    void setPosition(VoiceId id, const glm::vec3& position) override;
    void setSpatial(VoiceId id, bool spatial) override;
    void setMinDistance(VoiceId id, float meters) override;

    State state(VoiceId id) const override;
    float positionSeconds(VoiceId id) const override;

    void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return masterVolume_; }

    bool hasDevice() const override { return false; }
    void update(float realDt) override;

    // For tests: the voice's full state, or nullptr for an unknown id.
    const Voice* voice(VoiceId id) const;
    std::size_t voiceCount() const { return voices_.size(); }
    std::vector<VoiceId> voiceIds() const;
    const glm::vec3& listenerPosition() const { return listenerPosition_; }
    // What the device would put out over the next `seconds` from the playing voices as they
    // stand: each voice's clip from its position at its volume and pitch, summed, times the
    // master gain, through the master limiter when `limited`. Placed voices count at full
    // volume (the loudest they can be heard). Nothing advances.
    std::vector<float> mixAhead(float seconds, int sampleRate, bool limited = true) const;

  private:
    Voice* find(VoiceId id);

    std::unordered_map<VoiceId, Voice> voices_;
    float masterVolume_ = 1.0f;
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 listenerUp_{0.0f, 1.0f, 0.0f};
    std::uint64_t playSerial_ = 0;
};

}  // namespace ef
