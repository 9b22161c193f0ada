#pragma once

// The collision world of one scene: static and kinematic colliders, dynamic rigid bodies,
// trigger volumes, ray casts and a kinematic capsule move. It knows nothing of scene objects:
// bodies are integer handles carrying an opaque `user` pointer and a layer (0..31).
// Bullet stays behind the implementation so including this header costs little.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace ef {

using BodyHandle = std::uint32_t;
inline constexpr BodyHandle kNoBody = 0;

inline constexpr int kLayerCount = 32;
// Layer masks are 32-bit ints, bit n = layer n; negative values are ordinary bit patterns.
inline constexpr std::int32_t kAllLayers = -1;
// The layer of colliders that default ray casts look through.
inline constexpr int kIgnoreRaycastLayer = 2;

// The mask of every layer but `layers`.
constexpr std::int32_t everyLayerExcept(std::initializer_list<int> layers) {
    std::uint32_t bits = ~0u;
    for (int layer : layers) bits &= ~(1u << layer);
    return static_cast<std::int32_t>(bits);
}

inline constexpr std::int32_t kDefaultRaycastLayers = everyLayerExcept({kIgnoreRaycastLayer});

enum class ShapeType { Box, Sphere, Capsule };

struct PhysicsShape {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule: total height, caps included (never below 2 * radius)
    int axis = 1;                 // capsule: 0 = local X, 1 = local Y, 2 = local Z
    glm::vec3 center{0.0f};       // offset of the shape from the body's origin, in body space

    static PhysicsShape box(glm::vec3 halfExtents, glm::vec3 center = glm::vec3(0.0f));
    static PhysicsShape sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
    static PhysicsShape capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f), int axis = 1);
    friend bool operator==(const PhysicsShape&, const PhysicsShape&) = default;
};

enum class BodyKind {
    Static,     // never moves by itself; setPose teleports it
    Kinematic,  // moved from outside; pushes dynamic bodies
    Dynamic,    // simulated; read its pose back after each step
    Trigger,    // reports overlaps, never collides
};

struct BodyDesc {
    BodyKind kind = BodyKind::Static;
    PhysicsShape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;
    void* user = nullptr;
    // Dynamic bodies only.
    float mass = 1.0f;
    bool useGravity = true;
    // false: simulated only, never touched, overlapped or hit by rays (a rigid body without
    // colliders); the shape then only sets the inertia.
    bool detectable = true;
};

struct RayHit {
    BodyHandle handle = kNoBody;
    void* user = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct TriggerEvent {
    enum class Phase { Begin, End };
    Phase phase = Phase::Begin;
    BodyHandle trigger = kNoBody;  // for two overlapping triggers: the lower handle
    BodyHandle other = kNoBody;
    void* triggerUser = nullptr;
    void* otherUser = nullptr;
};

struct CapsuleMove {
    glm::vec3 position{0.0f};  // where the body ended up
    bool grounded = false;     // standing on a surface no steeper than the slope limit
    bool hitSides = false;
    bool hitAbove = false;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(glm::vec3 gravity);  // default (0, -9.81, 0)
    glm::vec3 gravity() const;

    // Whether bodies on layers a and b collide and overlap triggers (ray casts ignore this).
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b) const;

    BodyHandle createBody(const BodyDesc& desc);
    void destroyBody(BodyHandle body);  // pending trigger overlaps end silently
    bool contains(BodyHandle body) const;
    std::size_t bodyCount() const;

    BodyKind kind(BodyHandle body) const;
    void setShape(BodyHandle body, const PhysicsShape& shape);
    PhysicsShape shape(BodyHandle body) const;
    void setLayer(BodyHandle body, int layer);
    int layer(BodyHandle body) const;
    void setUser(BodyHandle body, void* user);
    void* user(BodyHandle body) const;
    // A disabled body is out of the world: no collisions, rays or overlaps (which end silently).
    void setEnabled(BodyHandle body, bool enabled);
    bool enabled(BodyHandle body) const;

    // Teleports the body (any kind); ray casts see the new pose at once.
    void setPose(BodyHandle body, glm::vec3 position, glm::quat rotation);
    // While set, a pose change of an awake body leaves its broadphase box to the next step,
    // which refreshes awake bodies' boxes; a resting body's box is still refreshed at once.
    void setBoxesLeftToStep(bool left);
    // Timing only, for long passes over many bodies: asks for the body's record, and once that
    // has come, for the library's pose of it, a few bodies ahead of setPose.
    void prefetchRecord(BodyHandle body) const;
    void prefetchPose(BodyHandle body) const;
    // Kinematic bodies: moves to the pose over the next step, so it pushes what it meets.
    void moveKinematic(BodyHandle body, glm::vec3 position, glm::quat rotation);
    glm::vec3 position(BodyHandle body) const;
    glm::quat rotation(BodyHandle body) const;
    // World-space box around the body's shape; false for unknown or disabled bodies.
    bool bounds(BodyHandle body, glm::vec3& min, glm::vec3& max) const;

    // Dynamic bodies (ignored for other kinds). Forces and torques act during the next step
    // only and are then cleared; impulses change the velocity at once.
    void setMass(BodyHandle body, float mass);
    float mass(BodyHandle body) const;
    void setUseGravity(BodyHandle body, bool useGravity);
    bool useGravity(BodyHandle body) const;
    void setDamping(BodyHandle body, float linear, float angular);     // fractions per second, 0..1
    void setMaxAngularSpeed(BodyHandle body, float radiansPerSecond);  // 0 = no limit
    void setFreezeRotation(BodyHandle body, bool freeze);              // no turning from forces or contacts
    void setVelocity(BodyHandle body, glm::vec3 velocity);
    glm::vec3 velocity(BodyHandle body) const;
    void setAngularVelocity(BodyHandle body, glm::vec3 angularVelocity);
    glm::vec3 angularVelocity(BodyHandle body) const;
    void addForce(BodyHandle body, glm::vec3 force);
    void addTorque(BodyHandle body, glm::vec3 torque);
    void addImpulse(BodyHandle body, glm::vec3 impulse);
    void addAngularImpulse(BodyHandle body, glm::vec3 impulse);

    // One fixed step of dt seconds (no sub-steps). dt <= 0 does nothing and keeps pending forces.
    void step(float dt);
    // The two halves of step, apart so a benchmark can set our own pass against the library's
    // step: the library's step alone, then our pass after it (boxes of moved bodies, triggers).
    void libraryStep(float dt);
    void afterLibraryStep();
    // Trigger begins and ends found by the last step, ordered by (trigger, other) handle.
    // Copy them before changing the world while handling them.
    const std::vector<TriggerEvent>& triggerEvents() const;

    // Rays skip the library's exact test of a body they pass clear of, or reach only beyond
    // the nearest hit so far: the hits are the same. Off, every body met is tested (for checks).
    void setQuickRayMisses(bool on);
    // Nearest hit along dir (normalised here) within maxDistance on the layers of layerMask.
    // A collider that contains the origin is not hit.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                  std::int32_t layerMask = kDefaultRaycastLayers,
                                  bool hitTriggers = true) const;
    // Every collider along the ray, one hit each, NOT sorted by distance: in the order the
    // broadphase meets them, which is the same for the same world history.
    std::vector<RayHit> raycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                   std::int32_t layerMask = kDefaultRaycastLayers,
                                   bool hitTriggers = true) const;

    // Sweeps the body's shape by delta, sliding along what it meets (not triggers, and only
    // layers that collide with its own), and leaves it where it stopped. Grounded when a
    // surface no steeper than slopeLimitDegrees lies within skinWidth below it afterwards.
    CapsuleMove moveCapsule(BodyHandle body, glm::vec3 delta, float slopeLimitDegrees = 45.0f,
                            float skinWidth = 0.02f);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ef
