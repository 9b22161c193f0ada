/*
 * Answers scene-level ray queries and passes settings on to the current physics system's world.
 * Ray queries first bring the world up to date through queryable(), then turn each raw hit into a
 * RaycastHit with toHit(). With no current system, queries find nothing and setters have no
 * effect.
 */
#include "platform/physics/Physics.hpp"

#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

namespace {

// Null when there is no current system, so callers must check before using the world.
PhysicsSystem* queryable() {
    PhysicsSystem* system = PhysicsSystem::current();
    if (system) system->syncForQuery();
    return system;
}

RaycastHit toHit(const RayHit& ray) {
    RaycastHit hit;
    hit.point = ray.point;
    hit.normal = ray.normal;
    hit.distance = ray.distance;
    // A cast from an untyped pointer checks nothing: the user pointer of a body in this world must
    // have been stored as a Collider*.
    hit.collider = static_cast<Collider*>(ray.user);
    if (hit.collider) {
        hit.transform = &hit.collider->transform();
        // Stays null for a collider with no rigid body on its object or above it.
        hit.rigidbody = hit.collider->attachedRigidbody();
    }
    return hit;
}

}  // namespace

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::int32_t layerMask, bool hitTriggers) {
    PhysicsSystem* system = queryable();
    if (!system) return false;
    auto ray = system->world().raycast(origin, direction, maxDistance, layerMask, hitTriggers);
    // On a miss `hit` is left untouched, so callers must go by the return value.
    if (!ray || !ray->user) return false;
    hit = toHit(*ray);
    return true;
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::int32_t layerMask, bool hitTriggers) {
    RaycastHit ignored;
    return raycast(origin, direction, ignored, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::int32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* system = queryable();
    if (!system) return out;
    for (const RayHit& ray :
         system->world().raycastAll(origin, direction, maxDistance, layerMask, hitTriggers)) {
        // Hits that carry no collider are dropped, so the result can be shorter than the world's
        // own list.
        if (ray.user) out.push_back(toHit(ray));
    }
    return out;
}

Vector3 Physics::gravity() {
    PhysicsSystem* system = PhysicsSystem::current();
    return system ? system->world().gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const Vector3& g) {
    if (PhysicsSystem* system = PhysicsSystem::current()) system->world().setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    // The world's flag says whether the layers collide, the opposite of `ignore`, hence the
    // negation.
    if (PhysicsSystem* system = PhysicsSystem::current()) system->world().setLayerCollision(a, b, !ignore);
}

void Physics::syncTransforms() {
    if (PhysicsSystem* system = PhysicsSystem::current()) system->syncTransforms();
}

}  // namespace ef
