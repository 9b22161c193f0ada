#pragma once
#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

// Small shapes the low-poly models are put together from, each appended to a builder.
namespace mesh_parts {

ef::Color shade(ef::Color c, float k);
ef::Color mix(ef::Color a, ef::Color b, float t);
void box(ef::MeshBuilder& b, ef::Vector3 center, ef::Vector3 size, ef::Color c,
         ef::Quaternion r = ef::Math::identity());
void ellipsoid(ef::MeshBuilder& b, ef::Vector3 center, ef::Vector3 radii, ef::Color c,
               ef::Quaternion r = ef::Math::identity(), int segments = 8);
// A triangle facing the side `hint` points to; two-sided ones face both ways (membranes).
void tri(ef::MeshBuilder& b, ef::Vector3 p0, ef::Vector3 p1, ef::Vector3 p2, ef::Color c, ef::Vector3 hint);
void twoSided(ef::MeshBuilder& b, ef::Vector3 p0, ef::Vector3 p1, ef::Vector3 p2, ef::Color c);
// A flat rectangle centred at `centre`, spanning `right` and `up` (half extents), facing `out`.
void panel(ef::MeshBuilder& b, ef::Vector3 centre, ef::Vector3 right, ef::Vector3 up, ef::Color c,
           ef::Vector3 out);
// A tapered tube from `a` (radius r0) to `z` (radius r1); `caps` closes its ends (left open
// where they sit inside another part: every hidden triangle still costs drawing time).
void frustum(ef::MeshBuilder& b, ef::Vector3 a, ef::Vector3 z, float r0, float r1, ef::Color c, int seg = 6,
             bool caps = true);

}  // namespace mesh_parts
