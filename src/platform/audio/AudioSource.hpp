#pragma once
#include <array>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class AudioSystem;

// Plays clips at its object through AudioBackend::current(). One backend voice for play()
// (made on first use) and a short pool of extra voices for playOneShot(). Field changes
// (volume, pitch, mute, loop, spatialBlend) reach the playing voices within the frame they
// are made, before the device mixes. Disabling the source or its object stops it; a source
// whose object is destroyed stops and gives its voices back.
class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // 0..4; also the playback speed
    bool loop = false;
    bool playOnAwake = false;   // play `clip` whenever the source is enabled (also on creation)
    bool mute = false;          // silent, but the clip keeps its place
    float spatialBlend = 0.0f;  // 0 = heard at the listener (2D); above 0 = placed at the object
    float minDistance = AudioBackend::kDefaultMinDistance;  // placed: full volume within this
    AudioBus bus = AudioBus::Effects;  // the player's music or effects volume applies on top

    // Starts `clip` from the beginning (also when playing or paused). Does nothing on a
    // disabled source or one whose object is inactive.
    void play();
    // Plays `clip` once on an extra voice, over whatever plays; volume times volumeScale.
    // The oldest one-shot gives way when all extra voices are busy.
    void playOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    // Holds the clip (and one-shots) where they are; unPause() goes on from there.
    void pause();
    void unPause();
    void stop();             // clip and one-shots: stopped, rewound
    bool isPlaying() const;  // the clip of play() is sounding (not paused, not stopped)
    bool isPaused() const;
    float time() const;  // seconds into the clip of play(); 0 when stopped
    void setTime(float seconds);

    VoiceId voice() const { return voice_; }  // kNoVoice until first played

    void onEnable() override;
    void onDisable() override;

    static constexpr std::size_t kOneShotVoices = 4;

  private:
    friend class AudioSystem;
    struct Link {
        AudioSystem* system = nullptr;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
    };
    float effectiveVolume(float scale = 1.0f) const;
    VoiceId ensureVoice();
    void applySettings(AudioBackend& backend);  // fields to voices, once per frame
    void releaseVoices();
    void holdForListener(bool hold, AudioBackend& backend);
    bool sameBackend(AudioBackend& backend);

    AudioBackend* backend_ = nullptr;  // the backend the voices below belong to
    VoiceId voice_ = kNoVoice;
    std::array<VoiceId, kOneShotVoices> oneShots_{};
    std::array<float, kOneShotVoices> oneShotScale_{};
    std::array<std::uint64_t, kOneShotVoices> oneShotStarted_{};
    std::uint64_t oneShotSerial_ = 0;
    bool paused_ = false;          // paused by pause()
    bool heldByListener_ = false;  // paused because AudioListener::pause is set
    // What the main voice was last given, so a frame only passes on what changed. A copy
    // starts over: it has voices of its own.
    struct Applied {
        bool valid = false;
        float volume = 0.0f;
        float pitch = 0.0f;
        bool loop = false;
        bool spatial = false;
        float minDistance = 0.0f;
        Vector3 where{0.0f};
        Applied() = default;
        Applied(const Applied&) {}
        Applied& operator=(const Applied&) {
            valid = false;
            return *this;
        }
    };
    Applied applied_;
    Link link_;
};

}  // namespace ef
