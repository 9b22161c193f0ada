/*
 * Sweeps elliptical rings along a spine and skins them into one tube. The axes of each ring place
 * its vertices, neighbouring rings are joined by quads, and the finished faces then give the
 * normals. Ring k, column i sits at index k * cols + i, and the later passes rely on that layout.
 */
#include "scenes/meshes/MeshLoft.hpp"

#include <cmath>
#include <vector>

using ef::Vector3;

namespace {

// Side and up axes of ring k, square to the spine there.
void ringFrame(std::span<const LoftRing> rings, std::size_t k, Vector3& side, Vector3& up) {
    // Takes the direction from both neighbours, or from one at an end: with 4 rings, k = 0 uses 0
    // and 1, k = 2 uses 1 and 3.
    const std::size_t a = k == 0 ? 0 : k - 1, b = k + 1 < rings.size() ? k + 1 : k;
    Vector3 fwd = ef::Math::normalizeSafe(rings[b].centre - rings[a].centre);
    if (glm::length(fwd) < 0.5f) fwd = {0, 0, 1};
    // Near the vertical, a Y reference would be almost parallel to the spine and its cross product
    // would vanish. A spine bending from +Z up to +Y keeps side at +X through the switch.
    const Vector3 ref = std::abs(fwd.y) < 0.95f ? Vector3(0, 1, 0) : Vector3(0, 0, -1);
    side = glm::normalize(glm::cross(ref, fwd));
    up = glm::cross(fwd, side);
}

}  // namespace

ef::Mesh loft(std::span<const LoftRing> rings, int segments, float v0, float v1, const LoftShade& shade) {
    ef::Mesh m;
    if (rings.size() < 2 || segments < 3) return m;
    const auto cols = static_cast<std::size_t>(segments) + 1;  // the seam column repeats the first
    for (std::size_t k = 0; k < rings.size(); ++k) {
        Vector3 side, up;
        ringFrame(rings, k, side, up);
        const float along = static_cast<float>(k) / static_cast<float>(rings.size() - 1);
        for (std::size_t i = 0; i < cols; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float t = u * 2 * ef::Math::kPi;
            m.positions.push_back(rings[k].centre + side * (std::cos(t) * rings[k].rx) +
                                  up * (std::sin(t) * rings[k].ry));
            // An empty LoftShade gives the default colour; calling it would throw.
            m.colors.push_back(shade ? shade(t, along) : ef::Color{});
            m.uvs.push_back({u, v0 + (v1 - v0) * along});
        }
    }
    // Wind every quad so its face points away from the spine.
    auto at = [&](std::size_t k, std::size_t i) { return static_cast<std::uint32_t>(k * cols + i); };
    for (std::size_t k = 0; k + 1 < rings.size(); ++k)
        for (std::size_t i = 0; i < cols - 1; ++i) {
            std::uint32_t a = at(k, i), b = at(k, i + 1), c = at(k + 1, i + 1), d = at(k + 1, i);
            const Vector3 mid = (rings[k].centre + rings[k + 1].centre) * 0.5f;
            const Vector3 quadMid =
                (m.positions[a] + m.positions[b] + m.positions[c] + m.positions[d]) * 0.25f;
            const Vector3 face = glm::cross(m.positions[c] - m.positions[a], m.positions[d] - m.positions[b]);
            // Swapping b and d reverses both triangles, so the spine may run in any direction.
            if (glm::dot(face, quadMid - mid) < 0) std::swap(b, d);
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
    // Normals from the faces around each vertex, the seam's two columns as one.
    std::vector<Vector3> sum(m.positions.size(), Vector3(0));
    for (std::size_t f = 0; f + 2 < m.indices.size(); f += 3) {
        const auto a = m.indices[f], b = m.indices[f + 1], c = m.indices[f + 2];
        const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product's length weights large faces more. With 12 segments, vertex 12 adds
        // into vertex 0 and 25 into 13, which hides the seam.
        for (auto v : {a, b, c}) sum[v - (v % cols == cols - 1 ? cols - 1 : 0)] += n;
    }
    m.normals.resize(m.positions.size());
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        const std::size_t src = v % cols == cols - 1 ? v - (cols - 1) : v;
        Vector3 n = sum[src];
        if (glm::length(n) < 1e-8f) {  // a closed tip: point along the spine
            const std::size_t k = v / cols;
            n = k == 0 ? rings[0].centre - rings[1].centre : rings[k].centre - rings[k - 1].centre;
        }
        m.normals[v] = ef::Math::normalizeSafe(n);
    }
    return m;
}
