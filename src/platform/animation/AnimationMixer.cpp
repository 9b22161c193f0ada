/*
 * Moves every channel's clock and blend weight, writes the weighted poses into the owner's
 * transforms, then sends the events the clocks crossed. advance() ties this together: it records
 * each clock's move in spans_, calls applyPose(), and only then fires events, because a handler
 * may change the channels or destroy the owner. channels_, bound_ and spans_ run parallel by
 * index. Playback changes bump generation_, which is how a running advance() notices that a
 * handler interfered. Indexes are not range-checked, so callers pass ones that add() returned.
 */
#include "platform/animation/AnimationMixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Prefetch.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {
namespace {

// A channel without a clip counts as one second long, so divisions by the length stay defined.
float lengthOf(const AnimationClipPtr& clip) { return clip ? clip->safeLength() : 1.0f; }
bool loops(const AnimationClipPtr& clip) { return clip && clip->loop; }

// A frame that crosses more loops than this (a tiny looping clip and a long frame) fires
// the events of the last ones only; the clock itself stays right.
constexpr double kMaxLoopsPerAdvance = 10000;
// Looping clocks are rebased past this many loops so float time keeps its precision.
constexpr float kRebaseLoops = 1000;

}  // namespace

std::size_t AnimationMixer::add(AnimationClipPtr clip, float speed) {
    Channel ch;
    ch.clip = std::move(clip);
    ch.speed = speed;
    channels_.push_back(std::move(ch));
    // bound_ and spans_ grow with channels_, as resolve() and advance() index them by channel
    // number.
    bound_.emplace_back();
    spans_.resize(channels_.size());
    ++generation_;
    return channels_.size() - 1;
}

void AnimationMixer::setClip(std::size_t i, const AnimationClipPtr& clip) {
    Channel& ch = channels_[i];
    if (ch.clip == clip) return;  // the common case each frame: no copy of the pointer
    ch.clip = clip;
    // Bindings follow the old clip's track order, so they are dropped, and the ~0 stamp forces a
    // full resolve() at the next pose. Clock and weight carry on unchanged.
    bound_[i].bindings.clear();
    bound_[i].resolvedStructure = ~0ull;
    ++generation_;
}

void AnimationMixer::clear() {
    channels_.clear();
    bound_.clear();
    spans_.clear();
    ++generation_;
}

// Clears ended as well as playing, since crossFade() treats an ended channel as one still in use.
// Clip and speed stay.
void AnimationMixer::stop(std::size_t i) {
    Channel& ch = channels_[i];
    ch.playing = false;
    ch.ended = false;
    ch.fresh = false;
    ch.time = 0;
    ch.weight = 0;
    ch.fadeTarget = 0;
    ch.fadeRate = 0;
    ++generation_;
}

void AnimationMixer::stopAll() {
    for (std::size_t i = 0; i < channels_.size(); ++i) stop(i);
}

// The start may lie past the first loop: 1.5 on a looping 2 s clip sets the clock to 3 s, halfway
// through the second loop. Negative starts count as 0. Setting fresh lets an event exactly at the
// start point fire.
void AnimationMixer::play(std::size_t i, float normalizedTime) {
    for (std::size_t j = 0; j < channels_.size(); ++j)
        if (j != i) stop(j);
    Channel& ch = channels_[i];
    ch.time = std::max(0.0f, normalizedTime) * lengthOf(ch.clip);
    ch.playing = true;
    ch.ended = false;
    ch.fresh = true;
    ch.weight = 1;
    ch.fadeTarget = 1;
    ch.fadeRate = 0;
    ++generation_;
}

void AnimationMixer::crossFade(std::size_t i, float seconds, bool restart, float normalizedTime) {
    // An ended channel no longer plays but still holds its pose, so it counts as running and is
    // not rewound unless asked.
    const bool start = restart || (!channels_[i].playing && !channels_[i].ended);
    // Written as a negation so that NaN also takes the instant path and does not reach the
    // divisions by seconds below.
    if (!(seconds > 0)) {
        if (start) {
            play(i, normalizedTime);
        } else {
            for (std::size_t j = 0; j < channels_.size(); ++j)
                if (j != i) stop(j);
            Channel& ch = channels_[i];
            ch.weight = ch.fadeTarget = 1;
            ch.fadeRate = 0;
            ++generation_;
        }
        return;
    }
    Channel& ch = channels_[i];
    if (start) {
        ch.time = std::max(0.0f, normalizedTime) * lengthOf(ch.clip);
        ch.playing = true;
        ch.ended = false;
        ch.fresh = true;
    }
    ch.fadeTarget = 1;
    // The rate comes from the distance left, so the fade takes the full time from any weight: from
    // 0.4 over 0.3 s it is 2 units per second.
    ch.fadeRate = (1.0f - ch.weight) / seconds;
    for (std::size_t j = 0; j < channels_.size(); ++j) {
        if (j == i) continue;
        Channel& other = channels_[j];
        if (other.weight <= 0) {
            // A channel without weight has nothing to fade, so it is stopped here rather than left
            // running unseen.
            if (other.playing || other.ended) stop(j);
            continue;
        }
        other.fadeTarget = 0;
        other.fadeRate = other.weight / seconds;
    }
    ++generation_;
}

// fresh is left as it was, so an event exactly at the new position fires only if the channel had
// not yet moved since its start.
void AnimationMixer::setNormalizedTime(std::size_t i, float t) {
    Channel& ch = channels_[i];
    ch.time = std::max(0.0f, t) * lengthOf(ch.clip);
    if (!loops(ch.clip) && ch.time < lengthOf(ch.clip) && ch.ended) {
        // Moved back into a clip that had ended: it plays on from there.
        ch.ended = false;
        ch.playing = true;
    }
    ++generation_;
}

float AnimationMixer::normalizedTime(std::size_t i) const {
    const Channel& ch = channels_[i];
    // A clock at 5 s in a 2 s clip gives 2.5: a looping clip reports 0.5, a non-looping one 1.
    const float t = ch.time / lengthOf(ch.clip);
    if (loops(ch.clip)) return t - std::floor(t);
    return std::min(t, 1.0f);
}

bool AnimationMixer::anyPlaying() const {
    for (const auto& ch : channels_)
        if (ch.playing) return true;
    return false;
}

bool AnimationMixer::fadingOut(std::size_t i) const {
    const Channel& ch = channels_[i];
    // Compares with the weight rather than with 0, so a channel resting at weight 0 is not fading
    // out.
    return ch.fadeTarget < ch.weight;
}

const std::vector<SceneObject*>& AnimationMixer::resolve(std::size_t i, SceneObject& owner) {
    const Channel& ch = channels_[i];
    Bound& b = bound_[i];
    const std::uint64_t structure = SceneObject::structureVersion();
    const std::uint64_t activation = SceneObject::activationEpoch();
    // While neither stamp has moved, the cached pointers are returned without touching a handle.
    // Callers must make sure the channel has a clip, as applyPose() does.
    if (b.resolvedStructure == structure && b.resolvedActivation == activation) return b.targets;
    const auto& tracks = ch.clip->tracks;
    if (b.bindings.size() != tracks.size()) b.bindings.assign(tracks.size(), Ref<SceneObject>());
    b.targets.resize(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        // A binding that still reads non-empty is kept without a new path search. Tracks whose
        // object was not found are looked up again whenever a stamp changes, and stay null in
        // targets until then.
        if (!b.bindings[t]) {
            SceneObject* target = tracks[t].path.empty() ? &owner : owner.findChild(tracks[t].path);
            b.bindings[t] = target;
        }
        b.targets[t] = b.bindings[t].get();
    }
    b.resolvedStructure = structure;
    b.resolvedActivation = activation;
    return b.targets;
}

void AnimationMixer::prefetch(int turn) const {
    if (turn == 0) {
        ef::prefetch(channels_.data(), channels_.size() * sizeof(Channel));
        return;
    }
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!(channels_[i].weight > 0)) continue;
        const Bound& b = bound_[i];
        if (turn == 1) {
            ef::prefetch(&b, sizeof(Bound));
        } else if (turn == 2) {
            ef::prefetch(b.targets.data(), b.targets.size() * sizeof(void*));
        } else {
            for (const SceneObject* o : b.targets)
                if (o) ef::prefetch(&o->transform(), sizeof(Transform));
        }
    }
}

void AnimationMixer::applyPose(SceneObject& owner) {
    float total = 0;
    // Channels without a clip or tracks are left out, so they take no share of the blend.
    for (const auto& ch : channels_)
        if (ch.weight > 0 && ch.clip && !ch.clip->tracks.empty()) total += ch.weight;
    if (total <= 0) return;
    // A running weighted average; what the weights leave uncovered keeps the current pose.
    float acc = std::max(0.0f, 1.0f - total);
    // Weights 0.25 and 0.5 start acc at 0.25. The first channel blends with 0.25 / 0.5 = 0.5, the
    // second with 0.5 / 1 = 0.5, leaving shares of 0.25 current pose, 0.25 first and 0.5 second.
    // Weights summing to 1 or more start acc at 0, so the first factor is 1 and replaces the pose.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& ch = channels_[i];
        if (!(ch.weight > 0) || !ch.clip || ch.clip->tracks.empty()) continue;
        const auto& targets = resolve(i, owner);
        acc += ch.weight;
        const float f = ch.weight / acc;
        const float len = ch.clip->safeLength();
        // The clock is not wrapped, so it is folded here: 5 s in a looping 2 s clip samples at 1
        // s, while a non-looping clip holds at its length.
        const float local = ch.clip->loop ? std::fmod(ch.time, len) : std::min(ch.time, len);
        const auto& tracks = ch.clip->tracks;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            SceneObject* target = targets[t];
            if (!target) continue;
            const AnimationTrack& track = tracks[t];
            Transform& tr = target->transform();
            if (!track.position.empty()) {
                const Vector3 p = AnimationClip::sample(track.position, local, tr.localPosition);
                tr.localPosition = f >= 1 ? p : glm::mix(tr.localPosition, p, f);
            }
            if (!track.rotation.empty()) {
                // The angles are interpolated first and only the result becomes a quaternion: keys
                // at 0 and 360 degrees give 180 halfway, where blending the two quaternions would
                // give no turn.
                const Quaternion q = Math::euler(AnimationClip::sample(track.rotation, local, Vector3(0)));
                tr.localRotation = f >= 1 ? q : Math::slerp(tr.localRotation, q, f);
            }
            if (!track.scale.empty()) {
                const Vector3 s = AnimationClip::sample(track.scale, local, tr.localScale);
                tr.localScale = f >= 1 ? s : glm::mix(tr.localScale, s, f);
            }
        }
    }
}

void AnimationMixer::advance(float dt, SceneObject& owner, const Ref<Object>& self) {
    // A negative or non-finite step counts as no time: clocks and fades stand still, but the pose
    // is still written.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    spans_.resize(channels_.size());
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& ch = channels_[i];
        Span& span = spans_[i];
        span = Span{};
        if (ch.playing) {
            // Negative and non-finite speeds hold the clock, so clips do not run backwards. Fades
            // below use plain dt and ignore this speed.
            const float step = dt * std::max(0.0f, std::isfinite(ch.speed) ? ch.speed : 0.0f);
            const float len = lengthOf(ch.clip);
            const float from = ch.time;
            float to = from + step;
            if (!loops(ch.clip) && to >= len) {
                // Lands exactly on the end: from 1.9 s with a step of 0.3 in a 2 s clip gives 2. A
                // clock already past the end stays put rather than moving back.
                to = std::max(from, len);
                if (step > 0) {
                    ch.ended = true;
                    ch.playing = false;
                }
            }
            if (step > 0) {
                // fadingOut() is asked before the weight moves, so the last frame of a fade-out is
                // silent too. fresh is cleared only on a real step, which keeps events at the
                // start point waiting through paused frames.
                span = Span{from, to, ch.fresh, !fadingOut(i)};
                ch.fresh = false;
                ch.time = to;
            }
        }
        if (ch.weight != ch.fadeTarget && dt > 0) {
            // A rate of 0 with a weight off its target means jump there. Otherwise the min and max
            // stop an overshoot: 0.9 at rate 2 with dt 0.1 ends at 1, not 1.1.
            if (ch.fadeRate <= 0) {
                ch.weight = ch.fadeTarget;
            } else if (ch.weight < ch.fadeTarget) {
                ch.weight = std::min(ch.fadeTarget, ch.weight + ch.fadeRate * dt);
            } else {
                ch.weight = std::max(ch.fadeTarget, ch.weight - ch.fadeRate * dt);
            }
            if (ch.weight <= 0 && ch.fadeTarget <= 0) {
                // Faded out: stopped and rewound, as a stop would.
                ch.playing = ch.ended = ch.fresh = false;
                ch.time = 0;
                ch.fadeRate = 0;
            }
        }
    }
    // Posing comes before the events, so handlers read transforms that already show this frame.
    applyPose(owner);

    const std::uint64_t gen = generation_;
    bool aborted = false;
    // aborted is tested before spans_.size(), because after a handler destroyed the owner
    // component the members can no longer be read.
    for (std::size_t i = 0; !aborted && i < spans_.size(); ++i) {
        if (!spans_[i].fire) continue;
        fireEvents(i, spans_[i].from, spans_[i].to, spans_[i].includeFrom, owner, self, gen, aborted);
    }
    if (aborted || !self) return;
    for (auto& ch : channels_) {
        if (!loops(ch.clip)) continue;
        const float len = lengthOf(ch.clip);
        // With a 2 s loop, a clock at 2001 s becomes 1 s. The phase is kept, but anything counting
        // whole loops from the clock starts again.
        if (ch.time > len * kRebaseLoops) ch.time = std::fmod(ch.time, len);
    }
}

void AnimationMixer::fireEvents(std::size_t i, float from, float to, bool includeFrom, SceneObject& owner,
                                const Ref<Object>& self, std::uint64_t gen, bool& aborted) {
    if (!channels_[i].clip || channels_[i].clip->events.empty()) return;
    const AnimationClipPtr clip = channels_[i].clip;  // a handler may replace it
    const double len = clip->safeLength();
    const double a = from / len;
    const double b = to / len;
    // The span excludes its start and includes its end, so an event on a frame boundary fires
    // once: a frame ending at 0.5 takes it and the next one, starting at 0.5, does not.
    // includeFrom admits the start point for a fresh channel.
    auto crossed = [&](double pos) { return (pos > a || (includeFrom && pos >= a)) && pos <= b; };
    auto send = [&](const AnimationEvent& e) {
        owner.sendMessage(e.name, e.arg);
        // `self` first: when the handler destroyed the owner component, this mixer is gone too.
        if (!self || generation_ != gen) aborted = true;
    };
    if (!clip->loop) {
        for (const auto& e : clip->events) {
            if (!crossed(e.normalizedTime)) continue;
            send(e);
            if (aborted) return;
        }
        return;
    }
    double first = std::floor(a);
    const double last = std::floor(b);
    first = std::max(first, last - kMaxLoopsPerAdvance);
    // Each event is tested at its place in every loop touched. Moving from 1.8 to 2.3, k = 1 finds
    // an event at 0.9 as 1.9, and k = 2 finds one at 0.1 as 2.1. Going loop by loop keeps them in
    // time order.
    for (double k = first; k <= last; k += 1) {
        for (const auto& e : clip->events) {
            if (!crossed(k + e.normalizedTime)) continue;
            send(e);
            if (aborted) return;
        }
    }
}

}  // namespace ef
