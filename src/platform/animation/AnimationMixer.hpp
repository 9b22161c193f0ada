#pragma once
#include <cstdint>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class SceneObject;
class Object;

// The playback core shared by Animator and ClipPlayer: a set of channels, each one clip with
// its own clock, speed and blend weight. Advancing moves the clocks and fades, fires the
// events each clock crossed, and poses the owner's child transforms from the weighted clips.
// Sized when channels are added; advancing allocates nothing.
class AnimationMixer {
  public:
    struct Channel {
        AnimationClipPtr clip;
        float time = 0;  // seconds since the clip started; not wrapped
        float speed = 1;
        float weight = 0;
        float fadeTarget = 0;  // weight is heading here...
        float fadeRate = 0;    // ...at this many weight units per second (0 = at once)
        bool playing = false;  // the clock runs
        bool ended = false;    // a non-looping clip reached its end and holds its last pose
        bool fresh = false;    // the start point has not been crossed yet (events at 0)
    };

    std::size_t add(AnimationClipPtr clip, float speed = 1);
    void setClip(std::size_t i, const AnimationClipPtr& clip);
    std::size_t size() const { return channels_.size(); }
    Channel& channel(std::size_t i) { return channels_[i]; }
    const Channel& channel(std::size_t i) const { return channels_[i]; }
    void clear();

    // Start channel i from `normalizedTime` at full weight; all others stop.
    void play(std::size_t i, float normalizedTime = 0);
    // Fades channel i in over `seconds` (0: at once); the others fade out and stop when they
    // reach weight 0. A stopped channel starts from `normalizedTime`; a playing one, or one
    // that ended and holds its last pose, keeps its place unless `restart`.
    void crossFade(std::size_t i, float seconds, bool restart, float normalizedTime = 0);
    void stop(std::size_t i);  // rewinds, weight 0
    void stopAll();
    void setNormalizedTime(std::size_t i, float t);

    // Normalised time: 0..1 in the current loop of a looping clip; grows to 1 and holds there
    // for a non-looping one.
    float normalizedTime(std::size_t i) const;
    bool anyPlaying() const;
    bool fadingOut(std::size_t i) const;

    // Advances every playing channel by dt seconds (times its speed), then poses `owner`'s
    // transforms, then fires crossed events as owner.sendMessage(). Events of channels that
    // are fading out are not fired. Firing stops early when a handler destroyed the owner
    // component (`self` reads empty) or changed the playback (any call above).
    void advance(float dt, SceneObject& owner, const Ref<Object>& self);
    // Poses only (no clock change, no events).
    void applyPose(SceneObject& owner);

    // Timing only: asks for what the next advance reads, in kPrefetchTurns turns taken a few
    // owners ahead, each once the one before has come: the channels, the bindings of those with
    // weight, the lists of their bound objects, the bound objects' transforms.
    static constexpr int kPrefetchTurns = 4;
    void prefetch(int turn) const;

    // Bumped by every playback change; lets the owner notice changes made by event handlers.
    std::uint64_t generation() const { return generation_; }

  private:
    // What a channel's tracks pose, kept apart from the clocks: each advance reads every
    // channel's clock, but only the ones with weight pose.
    struct Bound {
        std::vector<Ref<SceneObject>> bindings;  // per track of the clip; resolved lazily
        // The bound objects as plain pointers, good while no object came, went or moved in the
        // hierarchy since they were resolved: a pose needs no handle lookups then.
        std::vector<SceneObject*> targets;
        std::uint64_t resolvedStructure = ~0ull;
        std::uint64_t resolvedActivation = ~0ull;
    };

    const std::vector<SceneObject*>& resolve(std::size_t i, SceneObject& owner);
    void fireEvents(std::size_t i, float from, float to, bool includeFrom, SceneObject& owner,
                    const Ref<Object>& self, std::uint64_t gen, bool& aborted);

    std::vector<Channel> channels_;
    std::vector<Bound> bound_;  // one per channel
    // Scratch for the clock positions of this advance: kept to avoid per-frame allocation.
    struct Span {
        float from = 0, to = 0;
        bool includeFrom = false, fire = false;
    };
    std::vector<Span> spans_;
    std::uint64_t generation_ = 0;
};

}  // namespace ef
