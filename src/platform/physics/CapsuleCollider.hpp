#pragma once

#include "platform/physics/Collider.hpp"

namespace ef {

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the height: 0 = X, 1 = Y, 2 = Z

    // The height scales with its own axis, the radius with the larger of the other two.
    PhysicsShape worldShape(const Vector3& lossyScale) const override;
    ShapeSettings shapeSettings() const override;
};

}  // namespace ef
