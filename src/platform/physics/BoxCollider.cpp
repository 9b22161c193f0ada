/*
 * Scales a box's size and centre into a physics shape; a size of 2 under scale -3 gives half
 * extent 3.
 */
#include "platform/physics/BoxCollider.hpp"

namespace ef {

PhysicsShape BoxCollider::worldShape(const Vector3& lossyScale) const {
    return PhysicsShape::box(glm::abs(size * lossyScale) * 0.5f, center * lossyScale);
}

Collider::ShapeSettings BoxCollider::shapeSettings() const {
    return {bits(size.x), bits(size.y), bits(size.z)};
}

}  // namespace ef
