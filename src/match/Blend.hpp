#pragma once
#include "platform/core/Math.hpp"

namespace Blend {

// Normalised linear blend of two rotations along the shorter way; t clamped to [0, 1].
inline ef::Quaternion nlerp(const ef::Quaternion& a, ef::Quaternion b, float t) {
    t = ef::Math::clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    const ef::Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                           a.z + (b.z - a.z) * t);
    return glm::normalize(q);
}

}  // namespace Blend
