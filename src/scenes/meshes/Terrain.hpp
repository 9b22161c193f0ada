#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

// The rolling ground both scenes stand on: flat round the player's spot and the menu's
// story stage, the village on a gentle rise ahead (+Z), fields between, hills round the
// horizon. One height function feeds the mesh, the ground colliders and what is placed on it.
class Terrain {
  public:
    // Ground height at a point, in metres above the player's spot.
    static float height(float x, float z);
    static ef::Vector3 normal(float x, float z);
    // The lowest ground under a rectangle (centre, half extents, turned by `yawDegrees`).
    static float lowestUnder(ef::Vector3 centre, ef::Vector2 halfSize, float yawDegrees);

    // The ground (fine under the village, coarser toward the hills) in kTiles x kTiles
    // pieces, so what is behind or beside the view is culled; and its material: vertex
    // colours for the wide country, a noise-painted map of grass, dry grass, earth, road and
    // paths over the village.
    static constexpr std::uint32_t kTiles = 4;
    static std::vector<std::shared_ptr<const ef::Mesh>> meshes();
    // The same tiles less the cells under the near meadow, which the match lays over them
    // at finer grain (the rectangle is flat ground on the tiles' grid lines).
    static const std::vector<std::shared_ptr<const ef::Mesh>>& meshesBesideNearMeadow();
    static constexpr float kNearX0 = -84, kNearX1 = 76, kNearZ0 = -64, kNearZ1 = 64;
    // The painted map's colour at a point (sRGB), before the map's texels average it.
    static ef::Color mapColour(float x, float z);
    static std::shared_ptr<ef::Material> material();

    // A tilted slab of ground collider: centre of its top face and the face's up direction.
    struct Slab {
        ef::Vector3 top;
        ef::Vector3 up;
        float size;
    };
    // Slabs covering the raised ground where walkers walk and things fall; elsewhere the
    // ground is the flat plane at y = 0 (the rise starts beyond the player's surroundings).
    static std::vector<Slab> colliderSlabs();

    // Where the road and the paths run (the map paints them; props keep off them).
    static float distanceToPath(float x, float z);
};
