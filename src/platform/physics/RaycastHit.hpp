#pragma once

#include "platform/core/Math.hpp"

namespace ef {

class Collider;
class Rigidbody;
class Transform;

// One collider struck by a ray.
struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;  // from the ray's origin
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
};

}  // namespace ef
