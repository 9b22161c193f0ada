#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace ef {

// Scene-level queries on the current engine's physics world.
//
// Queries see colliders as they stood when the world last took the scene's transforms: before
// every physics step, and before the first query of each frame phase or after colliders came or
// went. Call syncTransforms() to make a query see objects moved since then.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::int32_t layerMask = kDefaultRaycastLayers,
                        bool hitTriggers = true);
    static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        std::int32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    // Every collider along the ray, NOT sorted by distance (stable for the same world).
    static std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              std::int32_t layerMask = kDefaultRaycastLayers,
                                              bool hitTriggers = true);

    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Colliders on these two layers pass through each other and set off no triggers.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static void syncTransforms();
};

}  // namespace ef
