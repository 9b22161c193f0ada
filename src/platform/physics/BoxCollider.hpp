#pragma once

#include "platform/physics/Collider.hpp"

namespace ef {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    Vector3 size{1.0f};  // full size in local space

    PhysicsShape worldShape(const Vector3& lossyScale) const override;
    ShapeSettings shapeSettings() const override;
};

}  // namespace ef
