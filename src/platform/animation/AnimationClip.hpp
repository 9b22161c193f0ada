#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Message.hpp"

namespace ef {

// One key of a track: a time in seconds into the clip and a value.
struct Keyframe {
    float time = 0;
    Vector3 value{0};
};

// Keys for one transform under the animated object, found by path ("wing_L", "body/head";
// "" is the animated object itself). A property without keys is left alone by the clip.
// Values between keys are interpolated linearly; before the first key and after the last the
// end key holds. Rotation keys are Euler angles in degrees, so a track can spin past 180.
struct AnimationTrack {
    std::string path;
    std::vector<Keyframe> position;  // local position
    std::vector<Keyframe> rotation;  // local Euler angles, degrees
    std::vector<Keyframe> scale;     // local scale
};

// A named moment of a clip: delivered as sendMessage(name, arg) to the object that plays it.
struct AnimationEvent {
    float normalizedTime = 0;  // 0..1 of the clip's length
    std::string name;
    MessageArg arg;
};

// Keyframed motion of child transforms plus events at normalised times. Plain data: built once
// by a scene builder and shared as std::shared_ptr<const AnimationClip>.
class AnimationClip {
  public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false);
    static std::shared_ptr<AnimationClip> make(std::string name, float length, bool loop = false);

    std::string name;
    float length = 1.0f;  // seconds; values at or below 0 play as a very short clip
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // kept sorted by normalisedTime

    // Builders; each keeps its keys sorted by time and returns the clip for chaining.
    AnimationClip& position(std::string_view path, float time, const Vector3& value);
    AnimationClip& rotation(std::string_view path, float time, const Vector3& eulerDegrees);
    AnimationClip& scale(std::string_view path, float time, const Vector3& value);
    // An event at a normalised time, clamped into [0, 1]. One at 1 fires when a non-looping
    // clip reaches its end and at the end of every loop of a looping one.
    AnimationClip& event(float normalizedTime, std::string name, MessageArg arg = {});

    AnimationTrack& track(std::string_view path);  // found or added
    const AnimationTrack* findTrack(std::string_view path) const;
    float safeLength() const;  // length, never below a millisecond

    // Value of a key list at `time` seconds; `fallback` when there are no keys.
    static Vector3 sample(const std::vector<Keyframe>& keys, float time, const Vector3& fallback);
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace ef
