/*
 * Puts simple solids and flat pieces into a MeshBuilder. Boxes and ellipsoids are stock meshes
 * added with a scale and rotation, while panels and frustums are split into triangles that go
 * through tri(), which settles their winding from a direction hint. The builder collects the
 * output, so calls can follow one another in any order.
 */
#include "scenes/meshes/MeshParts.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

using ef::Color;
using ef::MeshBuilder;
using ef::Quaternion;
using ef::Vector3;

namespace mesh_parts {

// Alpha is kept, and nothing is clamped, so k above 1 can push a channel past 1.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void box(MeshBuilder& b, Vector3 center, Vector3 size, Color c, Quaternion r) {
    b.add(*ef::Mesh::box(Vector3(1)), center, r, size, c);
}

void ellipsoid(MeshBuilder& b, Vector3 center, Vector3 radii, Color c, Quaternion r, int segments) {
    b.add(*ef::Mesh::sphere(1, segments), center, r, radii, c);
}

void tri(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2, Color c, Vector3 hint) {
    // Points (0,0,0), (1,0,0), (0,1,0) face +Z; a hint of -Z gives a negative dot product, so two
    // corners trade places. The hint needs no unit length.
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), hint) < 0) std::swap(p1, p2);
    b.triangle(p0, p1, p2, c);
}

void twoSided(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2, Color c) {
    b.triangle(p0, p1, p2, c);
    b.triangle(p0, p2, p1, c);
}

void panel(MeshBuilder& b, Vector3 centre, Vector3 right, Vector3 up, Color c, Vector3 out) {
    tri(b, centre - right - up, centre + right - up, centre + right + up, c, out);
    tri(b, centre - right - up, centre + right + up, centre - right + up, c, out);
}

void frustum(MeshBuilder& b, Vector3 a, Vector3 z, float r0, float r1, Color c, int seg, bool caps) {
    const Vector3 axis = z - a;
    const float len = glm::length(axis);
    if (len < 1e-5f) return;
    const Vector3 dir = axis / len;
    // An axis close to Y switches to X, since a cross product with a parallel vector has no
    // direction to normalize.
    const Vector3 side = std::abs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, Vector3(0, 1, 0)))
                                                : glm::normalize(glm::cross(dir, Vector3(1, 0, 0)));
    const Vector3 up = glm::cross(side, dir);
    auto ring = [&](Vector3 centre, float r, int i) {
        const float t = 2 * ef::Math::kPi * static_cast<float>(i) / static_cast<float>(seg);
        return centre + (side * std::cos(t) + up * std::sin(t)) * r;
    };
    for (int i = 0; i < seg; ++i) {
        const Vector3 p0 = ring(a, r0, i), p1 = ring(a, r0, i + 1), q0 = ring(z, r1, i),
                      q1 = ring(z, r1, i + 1);
        // Outward is measured at the rim around a, so a cone has its point at z, with r1 = 0.
        const Vector3 out = glm::normalize((p0 + p1) * 0.5f - a);
        if (r1 > 1e-4f) {
            tri(b, p0, p1, q1, c, out);
            tri(b, p0, q1, q0, c, out);
            if (caps) tri(b, z, q0, q1, c, dir);
        } else {
            tri(b, p0, p1, z, c, out);
        }
        // With 6 segments and both radii open, caps raise the count from 12 triangles to 24.
        if (caps && r0 > 1e-4f) tri(b, a, p0, p1, c, -dir);
    }
}

}  // namespace mesh_parts
