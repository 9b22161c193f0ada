#pragma once
#include <functional>
#include <span>

#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

// Smooth tubes for the organic models: elliptical rings along a spine, joined into one surface
// whose normals are averaged across the faces that share each vertex, so light rolls over it
// instead of breaking at every facet.
struct LoftRing {
    ef::Vector3 centre;
    float rx = 1;  // half width along the ring's side axis
    float ry = 1;  // half height along its up axis
};

// Colour of a vertex from its angle around the ring (radians; pi/2 on top, 3pi/2 underneath)
// and its place along the spine (0 first ring, 1 last).
using LoftShade = std::function<ef::Color(float angle, float along)>;

// Texture coordinates: u runs once around the ring (0.25 on top, 0.75 underneath), v from
// v0 at the first ring to v1 at the last. End rings of zero radius close the tube into a tip.
ef::Mesh loft(std::span<const LoftRing> rings, int segments, float v0, float v1, const LoftShade& shade);
