/*
 * Sizes a sphere collider by its object's scale.
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

namespace ef {

PhysicsShape SphereCollider::worldShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the centre offset keeps the scale's signs.
    return PhysicsShape::sphere(std::fabs(radius) * std::max({s.x, s.y, s.z}), center * lossyScale);
}

Collider::ShapeSettings SphereCollider::shapeSettings() const { return {bits(radius), 0, 0}; }

}  // namespace ef
