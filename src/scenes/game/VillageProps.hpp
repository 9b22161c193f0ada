#pragma once
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef

// What stands round the houses: trees of several kinds, fences along the paths, wells,
// carts, haystacks in the fields, each with a soft shadow on the ground under it.
namespace village_props {

struct Footprint {
    ef::Vector2 centre;  // x, z
    float radius;
};

// A soft shadow on the ground: an ellipse of half extents `halfSize` (x, z), turned by
// `yawDegrees`, lying on the terrain's slope, nudged away from the sun.
ef::SceneObject& groundShadow(ef::Scene& scene, ef::Vector3 at, ef::Vector2 halfSize, float yawDegrees);

// Places the props, keeping off the paths and the footprints already taken.
void build(ef::Scene& scene, std::vector<Footprint>& taken);

}  // namespace village_props
