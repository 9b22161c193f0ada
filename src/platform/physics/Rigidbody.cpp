/*
 * Keeps a body's motion in one of two places: the physics world while a dynamic body exists there,
 * or link_ while it does not. liveWorld() makes that choice, and the velocity accessors and force
 * calls branch on its answer, so callers can set motion or push a body before it exists. Enabling
 * hands the component to the current PhysicsSystem; disabling or destroying takes it out again.
 */
#include "platform/physics/Rigidbody.hpp"

#include "platform/physics/PhysicsSystem.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

Rigidbody::~Rigidbody() {
    if (link_.system) link_.system->remove(*this);
}

void Rigidbody::onEnable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) system->add(*this);
}

void Rigidbody::onDisable() {
    if (!link_.system) return;
    // Keep the motion for a later re-enable.
    const Vector3 v = velocity();
    const Vector3 w = angularVelocity();
    // The velocities are read before the removal, while the world can still answer, and stored
    // after it, so nothing remove() does to link_ can overwrite them.
    link_.system->remove(*this);
    link_.velocity = v;
    link_.angularVelocity = w;
}

// Null unless the body is registered, has a handle and was recorded as Dynamic. The recorded kind
// decides here, not the isKinematic flag.
PhysicsWorld* Rigidbody::liveWorld() const {
    if (!link_.system || link_.body == kNoBody || link_.kind != BodyKind::Dynamic) return nullptr;
    return &link_.system->world();
}

BodyHandle Rigidbody::bodyHandle() const { return link_.body; }

Vector3 Rigidbody::velocity() const {
    if (PhysicsWorld* world = liveWorld()) return world->velocity(link_.body);
    return link_.velocity;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (PhysicsWorld* world = liveWorld()) {
        world->setVelocity(link_.body, v);
    } else {
        link_.velocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (PhysicsWorld* world = liveWorld()) return world->angularVelocity(link_.body);
    return link_.angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (PhysicsWorld* world = liveWorld()) {
        world->setAngularVelocity(link_.body, w);
    } else {
        link_.angularVelocity = w;
    }
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    // A zero or negative mass counts as 1, which keeps the division for a held impulse finite.
    const float m = mass > 0.0f ? mass : 1.0f;
    PhysicsWorld* world = liveWorld();
    switch (mode) {
        case ForceMode::Acceleration:
            addForce(force * m, ForceMode::Force);
            return;
        case ForceMode::VelocityChange:
            // With mass 4 and a change of 3, this passes on an impulse of 12; without a body, 12 /
            // 4 adds exactly 3 to the held velocity.
            addForce(force * m, ForceMode::Impulse);
            return;
        case ForceMode::Force:
            if (world) {
                world->addForce(link_.body, force);
            } else {
                link_.force += force;  // acts in the first step of the body
            }
            return;
        case ForceMode::Impulse:
            if (world) {
                world->addImpulse(link_.body, force);
            } else {
                link_.velocity += force / m;
            }
            return;
    }
}

void Rigidbody::addRelativeForce(const Vector3& force, ForceMode mode) {
    addForce(transform().rotation() * force, mode);
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    // The mass-free modes act as their mass-scaled twins here: turning always goes through the
    // body's inertia.
    const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    PhysicsWorld* world = liveWorld();
    if (impulse) {
        if (world) {
            world->addAngularImpulse(link_.body, torque);
        } else {
            // Held as an impulse, not folded into the held angular velocity as addForce does with
            // velocity, because the inertia it must be divided by belongs to the body.
            link_.angularImpulse += torque;
        }
    } else if (world) {
        world->addTorque(link_.body, torque);
    } else {
        link_.torque += torque;  // acts in the first step of the body
    }
}

void Rigidbody::addRelativeTorque(const Vector3& torque, ForceMode mode) {
    addTorque(transform().rotation() * torque, mode);
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

}  // namespace ef
