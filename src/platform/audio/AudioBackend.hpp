#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/audio/AudioClip.hpp"

namespace ef {

// Identifies one voice of the current backend. 0 is never a voice.
// Ids are unique across every backend of the run, so an id kept from a replaced
// backend is simply unknown to the new one.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// The sound device as the engine sees it: voices that play one clip each.
//
// Rules every backend keeps (the null backend models them, tests rely on them):
// - A voice is Stopped, Playing or Paused. A new voice is Stopped at position 0.
// - play() starts the clip from startSeconds (clamped into the clip), replacing whatever the
//   voice was doing. A null or empty clip leaves the voice Stopped: it plays nothing.
// - pause() of a Playing voice keeps its position; resume() of a Paused voice continues from
//   there. Both do nothing in any other state (resume never restarts a stopped voice).
// - stop() rewinds to 0 and leaves the voice Stopped; the clip stays set.
// - Position advances by real time times pitch. A non-looping voice that reaches the end of its
//   clip becomes Stopped at position 0; a looping one wraps.
// - Volume is clamped to [0, 1], pitch to [0, 4] (0 holds the position); master volume scales
//   every voice.
// - Unknown ids are ignored: setters do nothing, queries answer Stopped / 0.
// - A voice is 2D (heard at the listener) until setPosition() places it in the world;
//   setSpatial(id, false) makes it 2D again.
// Main thread only.
class AudioBackend {
  public:
    enum class State { Stopped, Playing, Paused };

    virtual ~AudioBackend() = default;

    virtual VoiceId createVoice() = 0;
    virtual void destroyVoice(VoiceId id) = 0;

    virtual void play(VoiceId id, AudioClipPtr clip, float volume, float pitch, bool loop,
                      float startSeconds = 0.0f) = 0;
    virtual void pause(VoiceId id) = 0;
    virtual void resume(VoiceId id) = 0;
    virtual void stop(VoiceId id) = 0;

    virtual void setVolume(VoiceId id, float volume) = 0;
    virtual void setPitch(VoiceId id, float pitch) = 0;
    virtual void setLoop(VoiceId id, bool loop) = 0;
    // Moves the playing point of a Playing or Paused voice (clamped into the clip).
    virtual void seek(VoiceId id, float seconds) = 0;
    virtual void setPosition(VoiceId id, const glm::vec3& position) = 0;
    virtual void setSpatial(VoiceId id, bool spatial) = 0;
    // A placed voice is heard at full volume within `meters` of the listener, then falls off
    // as meters / distance. The default is kDefaultMinDistance.
    virtual void setMinDistance(VoiceId id, float meters) = 0;
    static constexpr float kDefaultMinDistance = 15.0f;

    virtual State state(VoiceId id) const = 0;
    bool isPlaying(VoiceId id) const { return state(id) == State::Playing; }
    bool isPaused(VoiceId id) const { return state(id) == State::Paused; }
    // Seconds into the clip; 0 when Stopped.
    virtual float positionSeconds(VoiceId id) const = 0;

    virtual void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;

    // Whether a real sound device plays the voices (the null backend only keeps time).
    virtual bool hasDevice() const { return true; }

    // Once per frame with the real (unscaled) frame time.
    virtual void update(float realDt) = 0;

    // The backend the engine plays through; a NullAudioBackend until one is installed.
    static AudioBackend& current();
    // Installs a backend (nullptr installs a fresh NullAudioBackend) and returns it.
    static AudioBackend& setCurrent(std::unique_ptr<AudioBackend> backend);

    static constexpr float kMaxPitch = 4.0f;
    static float clampVolume(float volume);
    static float clampPitch(float pitch);

  protected:
    static VoiceId nextVoiceId();
};

}  // namespace ef
