/*
 * Sizes an upright capsule from the object's scale and moves it through the physics system. Each
 * completed move() replaces the grounded state, the collision flags and the velocity together.
 */
#include "platform/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {

PhysicsShape CharacterController::worldShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    return PhysicsShape::capsule(std::fabs(radius) * std::max(s.x, s.z), std::fabs(height) * s.y,
                                 center * lossyScale, 1);
}

Collider::ShapeSettings CharacterController::shapeSettings() const { return {bits(radius), bits(height), 0}; }

int CharacterController::move(const Vector3& motion) {
    PhysicsSystem* system = PhysicsSystem::current();
    if (!system || !isActiveAndEnabled()) {
        Log::write("CharacterController.Move called on inactive controller");
        // The state of the last completed move stays as it was, so isGrounded() and velocity()
        // still report that one.
        return 0;
    }
    const Vector3 before = transform().position();
    const CapsuleMove result = system->moveCharacter(*this, motion);
    grounded_ = result.grounded;
    // Sliding along a wall while standing on the ground gives 1 | 4 = 5.
    flags_ = (result.hitSides ? kCollidedSides : 0) | (result.hitAbove ? kCollidedAbove : 0) |
             (result.grounded ? kCollidedBelow : 0);
    const float dt = Time::deltaTime();
    // Uses the distance really covered, not the motion asked for: 0.1 units in a 0.02 s frame is 5
    // per second.
    velocity_ = dt > 0.0f ? (transform().position() - before) / dt : Vector3(0.0f);
    return flags_;
}

}  // namespace ef
