#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "platform/physics/Bounds.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class PhysicsSystem;
class Rigidbody;

// A collision shape on a scene object. It is in the physics world while it is active and
// enabled, follows its object's world pose (the object's scale applies to its size) and is
// what ray hits and trigger calls report.
//
// With a Rigidbody on the same object, the first solid collider there is the shape of that
// body, which then moves the object. Other colliders (triggers, further ones, colliders on
// children of a rigid body) follow their own transforms; attachedRigidbody() still names the
// nearest rigid body above them.
class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider& o)
        : Component(o), isTrigger(o.isTrigger), isStatic(o.isStatic), center(o.center) {}
    ~Collider() override;

    bool isTrigger = false;  // overlaps are reported; nothing collides with it
    // Built once and never moved: the object, its parents, its layer and this collider's own
    // settings stay as they were when it joined the world (ground, houses). The world poses it
    // then and leaves it out of later syncs; a change to it is a programming error that
    // PhysicsSystem::movedStatics() finds (debug builds look at every sync).
    bool isStatic = false;
    Vector3 center{0.0f};  // in the object's local space

    Rigidbody* attachedRigidbody() const;
    // World box around the shape; a zero box at the object's position while out of the world.
    Bounds bounds() const;
    // The body carrying this collider in the physics world (kNoBody while out of it).
    BodyHandle bodyHandle() const;

    // The shape in body space for an object of this world scale.
    virtual PhysicsShape worldShape(const Vector3& lossyScale) const = 0;
    // The bits of every number of the collider's own that worldShape() reads, `center` aside:
    // while they, `center` and the scale stay, the shape in the world is not worked out again.
    using ShapeSettings = std::array<std::uint32_t, 3>;
    virtual ShapeSettings shapeSettings() const = 0;
    // Keeps the shape upright whatever the object's rotation (character capsules).
    virtual bool upright() const { return false; }

    void onEnable() override;
    void onDisable() override;
    Collider* asCollider() override { return this; }

  protected:
    static std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

  private:
    friend class PhysicsSystem;
    // attachedRigidbody()'s last answer, good while no object, component or parent came, went
    // or moved anywhere since (ray hits ask it for every collider they meet).
    struct Above {
        Rigidbody* rigidbody = nullptr;
        std::uint64_t structure = ~0ull;
        std::uint64_t activation = ~0ull;
    };
    mutable Above above_;
    // What the world holds for this collider; never copied to clones.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = default;
        PhysicsSystem* system = nullptr;
        BodyHandle body = kNoBody;
        BodyKind kind = BodyKind::Static;
        PhysicsShape shape;
        int layer = 0;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Rigidbody* drivenBy = nullptr;  // the rigid body whose body is this collider's shape
        bool upright = false;
        // The transform round the pose in the world was worked out at (0: none yet): while the
        // object and its parents show no change since, the world holds the right pose.
        std::uint64_t posedAt = 0;
        Vector3 lossyScale{1.0f};
        // What the shape in the world was made from.
        Vector3 center{0.0f};
        ShapeSettings settings{};
    } link_;
};

}  // namespace ef
