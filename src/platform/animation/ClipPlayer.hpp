#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationMixer.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class AnimationSystem;

// Plays named clips on its object's child transforms: play, cross-fade, stop, normalised
// time. Clocks run on scaled time, after the ticks; events of the clips are sent to this
// object's components as messages.
//
// A non-looping clip that plays to its end stops there and keeps normalizedTime 1 (so a
// caller that checks "past 0.9" every frame sees it even after a long frame) until it is
// stopped or started again.
class ClipPlayer : public ComponentOf<ClipPlayer> {
  public:
    ClipPlayer() = default;
    ClipPlayer(const ClipPlayer& o);
    ~ClipPlayer() override;

    // Plays defaultClip at the first frame after each enable, unless something was played,
    // cross-faded or stopped since (so clips may be added after the component).
    bool playAutomatically = true;
    // The current clip: what play() plays. Game code may set it to any added clip's name.
    std::string defaultClip;

    // Adds (or replaces) a clip under its own name or under `name`. The first clip added
    // becomes defaultClip when none is set.
    void addClip(AnimationClipPtr clip);
    void addClip(AnimationClipPtr clip, std::string name);
    AnimationClipPtr clip(std::string_view name) const;  // null when absent
    bool hasClip(std::string_view name) const;
    std::size_t clipCount() const { return names_.size(); }
    AnimationClipPtr currentClip() const { return clip(defaultClip); }

    // Keeps the current clip going, for callers that ask every frame: a current clip that is
    // stopped (or fading out) takes over at once and the others stop; one that is playing or
    // has played to its end is left as it is, fades included, and is never rewound.
    bool play();
    // Plays a clip, stopping the others: a clip that is playing goes on, one that is stopped
    // or has ended starts from the beginning. False (and a log line) for an unknown name.
    bool play(std::string_view name);
    // Fades the clip in over `fadeLength` seconds and the others out (stopped at weight 0).
    // A stopped or ended clip starts from the beginning.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    // Plays `name` once the clips now playing have ended (at once when none is).
    bool playQueued(std::string_view name);
    void stop();                       // every clip: stopped and rewound
    void stop(std::string_view name);  // one clip
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    float normalizedTime(std::string_view name) const;  // 0 for an unknown clip
    void setNormalizedTime(std::string_view name, float t);
    float speed(std::string_view name) const;  // 1 for an unknown clip
    void setSpeed(std::string_view name, float speed);
    float weight(std::string_view name) const;

    // Runs dt seconds of playback; the engine calls it every frame with the scaled frame time.
    void evaluate(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationSystem;
    struct Link {
        AnimationSystem* system = nullptr;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
    };
    int indexOf(std::string_view name) const;
    int require(std::string_view name, const char* what) const;

    std::vector<std::string> names_;  // by mixer channel
    AnimationMixer mixer_;
    int queued_ = -1;
    bool autoPlayPending_ = false;
    Link link_;
};

}  // namespace ef
