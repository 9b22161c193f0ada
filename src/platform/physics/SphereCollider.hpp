#pragma once

#include "platform/physics/Collider.hpp"

namespace ef {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    float radius = 0.5f;

    // The largest scale axis sets the radius: a sphere stays a sphere.
    PhysicsShape worldShape(const Vector3& lossyScale) const override;
    ShapeSettings shapeSettings() const override;
};

}  // namespace ef
