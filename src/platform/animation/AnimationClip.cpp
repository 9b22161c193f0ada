/*
 * Builds a keyframed clip and reads values back from it. The position, rotation and scale calls
 * find or create the track for a path and insert a key in time order, and return the clip so that
 * calls can be chained. sample depends on that order for its binary search and for treating the
 * first and last keys as the ends.
 */
#include "platform/animation/AnimationClip.hpp"

#include <algorithm>

namespace ef {
namespace {

void insertKey(std::vector<Keyframe>& keys, float time, const Vector3& value) {
    // A second key at the same time replaces the first: a clip built twice stays the same.
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // The match is exact, so keys at 0.5 and 0.501 are both kept.
    if (it != keys.end() && it->time == time) {
        it->value = value;
        return;
    }
    // Inserting at the found place keeps the keys sorted whatever order they arrive in: 0.5 added
    // after 0 and 1 lands between them.
    keys.insert(it, Keyframe{time, value});
}

}  // namespace

AnimationClip::AnimationClip(std::string clipName, float clipLength, bool looping)
    : name(std::move(clipName)), length(clipLength), loop(looping) {}

std::shared_ptr<AnimationClip> AnimationClip::make(std::string clipName, float clipLength, bool looping) {
    return std::make_shared<AnimationClip>(std::move(clipName), clipLength, looping);
}

AnimationTrack& AnimationClip::track(std::string_view path) {
    for (auto& t : tracks)
        if (t.path == path) return t;
    // Asking for an unknown path adds an empty track to the clip; findTrack looks without adding
    // and returns null.
    tracks.push_back(AnimationTrack{std::string(path), {}, {}, {}});
    return tracks.back();
}

const AnimationTrack* AnimationClip::findTrack(std::string_view path) const {
    for (const auto& t : tracks)
        if (t.path == path) return &t;
    return nullptr;
}

AnimationClip& AnimationClip::position(std::string_view path, float time, const Vector3& value) {
    insertKey(track(path).position, time, value);
    return *this;
}

AnimationClip& AnimationClip::rotation(std::string_view path, float time, const Vector3& eulerDegrees) {
    // Keys stay as Euler degrees, so sample blends them as plain numbers: halfway from 350 to 10
    // is 180, not 0.
    insertKey(track(path).rotation, time, eulerDegrees);
    return *this;
}

AnimationClip& AnimationClip::scale(std::string_view path, float time, const Vector3& value) {
    insertKey(track(path).scale, time, value);
    return *this;
}

AnimationClip& AnimationClip::event(float normalizedTime, std::string eventName, MessageArg arg) {
    // The time is a fraction of the clip, not seconds; 1.2 is stored as 1.
    const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
    // Equal times keep the order they were added in.
    auto it = std::upper_bound(events.begin(), events.end(), t,
                               [](float v, const AnimationEvent& e) { return v < e.normalizedTime; });
    events.insert(it, AnimationEvent{t, std::move(eventName), std::move(arg)});
    return *this;
}

// Gives at least 0.001, so a zero or negative length can still be divided by; length itself is
// unchanged.
float AnimationClip::safeLength() const { return length > 0.001f ? length : 0.001f; }

Vector3 AnimationClip::sample(const std::vector<Keyframe>& keys, float time, const Vector3& fallback) {
    if (keys.empty()) return fallback;
    // Times outside the keys hold the nearest end value. Past these two checks the time lies
    // strictly between the first and last key, so hi is a real key with another before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    // For keys at 1 and 3 with values 10 and 20, time 1.5 gives f = 0.25 and a result of 12.5.
    const float f = span > 0 ? (time - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * f;
}

}  // namespace ef
