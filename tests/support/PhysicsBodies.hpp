#pragma once
// A body with no gravity at a pose, for tests that set up a world by hand.
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.hpp"

namespace ef::test {

inline BodyHandle addBody(PhysicsWorld& world, BodyKind kind, PhysicsShape shape, glm::vec3 position,
                          glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    BodyDesc desc;
    desc.kind = kind;
    desc.shape = shape;
    desc.position = position;
    desc.rotation = rotation;
    desc.useGravity = false;
    return world.createBody(desc);
}

}  // namespace ef::test
