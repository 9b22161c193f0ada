/*
 * Turns a capsule's radius, height and direction into a scaled physics shape.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

namespace ef {

PhysicsShape CapsuleCollider::worldShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    // A direction outside 0..2 would index past the scale vector, so Y stands in for scaling only.
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    // For direction 1 these indices are 2 and 0, the Z and X scales.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    return PhysicsShape::capsule(std::fabs(radius) * across, std::fabs(height) * s[axis], center * lossyScale,
                                 direction);  // the world reports a bad direction
}

Collider::ShapeSettings CapsuleCollider::shapeSettings() const {
    return {bits(radius), bits(height), static_cast<std::uint32_t>(direction)};
}

}  // namespace ef
