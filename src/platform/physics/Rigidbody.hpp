#pragma once

#include <cstdint>

#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class Collider;
class PhysicsSystem;

enum class ForceMode {
    Force,           // mass-scaled, acts over the next physics step
    Acceleration,    // like Force, mass ignored
    Impulse,         // mass-scaled, changes velocity at once
    VelocityChange,  // like Impulse, mass ignored
};

// Makes its object a simulated body: gravity, forces and collisions move the object's
// transform after every physics step. Its shape is the first solid collider on the same object;
// without one it still flies but touches nothing. A kinematic body follows its transform.
class Rigidbody : public ComponentOf<Rigidbody> {
  public:
    float mass = 1.0f;
    float drag = 0.0f;  // velocity decays as exp(-drag * t)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    float maxAngularVelocity = 7.0f;  // radians per second

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vector3& w);
    // Forces in world axes; the relative forms take the object's own axes. For torques the
    // mass-free modes act like Force and Impulse.
    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    Vector3 position() const;
    Quaternion rotation() const;
    BodyHandle bodyHandle() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    PhysicsWorld* liveWorld() const;
    // What the world holds for this body; never copied to clones.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = default;
        PhysicsSystem* system = nullptr;
        BodyHandle body = kNoBody;
        BodyKind kind = BodyKind::Dynamic;
        Collider* shapeFrom = nullptr;
        PhysicsShape shape;
        int layer = 0;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The transforms' round the pose above and this scale were worked out at.
        std::uint64_t posedAt = 0;
        Vector3 lossyScale{1.0f};
        float mass = 0.0f, drag = -1.0f, angularDrag = -1.0f, maxAngularVelocity = -1.0f;
        bool useGravity = true, freezeRotation = false;
        // Held until the body exists.
        Vector3 velocity{0.0f}, angularVelocity{0.0f};
        Vector3 force{0.0f}, torque{0.0f}, angularImpulse{0.0f};
    } link_;
};

}  // namespace ef
