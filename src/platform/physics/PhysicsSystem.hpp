#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace ef {

class CharacterController;
class Collider;
class Rigidbody;

// The engine's physics world and its bridge to the scene. Colliders and rigid bodies are in it
// while they are active and enabled. Before each world step (and before queries, see Physics)
// the scene's transforms and collider settings are pushed into the world; after the step the
// simulated bodies move their objects, and the trigger hooks run in the trigger-call slot.
// One world serves the active scene and the objects that survive scene loads.
class PhysicsSystem : public EngineSystem {
  public:
    PhysicsSystem() = default;
    ~PhysicsSystem() override;

    // Of the current engine, created on first use; null when no engine runs.
    static PhysicsSystem* current();

    PhysicsWorld& world() { return world_; }

    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

    // Scene to world: poses, sizes, layers, kinds, rigid-body settings.
    void syncTransforms();
    // The same, unless nothing can have changed since the last one (same frame phase, same
    // set of colliders): queries call this.
    void syncForQuery();
    // The colliders marked static whose object, parents, layer or own settings would now give
    // their body another shape, layer, kind or pose than the world holds: each is a write that
    // should not have been made. Changes nothing.
    std::vector<const Collider*> movedStatics() const;
    // Character move: sweeps the controller's capsule and moves its object.
    CapsuleMove moveCharacter(CharacterController& controller, const Vector3& motion);

    void physicsStep(float dt) override;
    void afterPhysicsStep() override;

  private:
    // Asks for what the sync of the colliders a few places after i of the walk will read.
    void prefetchAhead(const std::vector<Collider*>& walk, std::size_t i) const;
    // Every collider, or all but the static ones: the static ones need a look only after
    // colliders or rigid bodies came or went.
    void syncColliders(const std::vector<Collider*>& walk, bool whole);
    static BodyKind kindOf(const Collider& collider);
    void syncRigidbody(Rigidbody& body);
    void syncCollider(Collider& collider);
    // The two ways a sync changes a collider's body: worked out again from its transforms, or
    // only its shape made again from its own settings.
    void poseCollider(Collider& collider, BodyKind kind);
    void reshapeCollider(Collider& collider);
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;  // lossy
    };
    // The collider's world pose, exactly as the transform's own position, rotation and lossy
    // scale would give it.
    static WorldPose worldPose(const Collider& collider);
    void applySettings(Rigidbody& body);
    // Brings the world's body of a rigid body or a collider to the shape, layer or pose it was
    // given where that changed since the last sync.
    template <class Link>
    void updateShapeAndLayer(Link& link, const PhysicsShape& shape, int layer);
    template <class Link>
    void updatePose(Link& link, const Vector3& position, const Quaternion& rotation);
    void writeBack();
    void dispatch(const TriggerEvent& event);

    struct Phase {
        std::uint64_t frame = ~0ull;
        double fixedTime = -1.0;
        bool inFixedStep = false;
        bool operator==(const Phase&) const = default;
    };
    static Phase currentPhase();

    PhysicsWorld world_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> moving_;  // colliders_ but the static ones, in the same order
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<Collider*> driven_;  // colliders marked as a rigid body's shape by the last sync
    // Two lists that trade places each step and keep their capacity: a steady step allocates nothing.
    std::vector<TriggerEvent> pending_;
    std::vector<TriggerEvent> dispatching_;
    bool dirty_ = true;
    Phase synced_;
    std::uint64_t round_ = 0;  // the transforms' round of the sync under way
};

}  // namespace ef
