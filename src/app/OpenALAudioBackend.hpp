#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.hpp"

namespace ef {

// Plays the game's voices through OpenAL Soft: one AL source per voice, one AL buffer per clip
// (uploaded once, kept while the clip lives). 2D voices play relative to the listener at its
// position, so they sound centred whatever the camera does. OpenAL has one current context per
// process: keep a single instance alive at a time.
class OpenALAudioBackend : public AudioBackend {
  public:
    // Opens the default device (or the named one). Without a usable device this returns nullptr
    // and says why in `failure` (in the log when it is null); the caller keeps the
    // NullAudioBackend and the game runs silent.
    static std::unique_ptr<OpenALAudioBackend> create(const char* deviceName = nullptr,
                                                      std::string* failure = nullptr);
    ~OpenALAudioBackend() override;

    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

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

    void update(float realDt) override;

    const std::string& deviceName() const { return deviceName_; }
    std::size_t bufferCount() const { return buffers_.size(); }

  private:
    struct Voice {
        ALuint source = 0;  // 0 when the device ran out of sources: the voice stays silent
        AudioClipPtr clip;
        bool spatial = false;
        glm::vec3 worldPosition{0.0f};
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    OpenALAudioBackend(ALCdevice* device, ALCcontext* context, std::string deviceName);

    const Voice* find(VoiceId id) const;
    Voice* find(VoiceId id);
    ALuint bufferFor(const AudioClipPtr& clip);
    void applyPlacement(const Voice& voice);
    void releaseUnusedBuffers();
    void checkError(const char* what);

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    float masterVolume_ = 1.0f;
    float sinceSweep_ = 0.0f;
    bool reportedError_ = false;
};

}  // namespace ef
