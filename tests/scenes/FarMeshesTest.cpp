#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "scenes/meshes/DragonMeshes.hpp"
#include "scenes/meshes/VillageMeshes.hpp"

namespace {

using ef::Vector3;

// The share of triangles wound so that their front faces the way their vertex normals point.
float facingShare(const ef::Mesh& m) {
    int agree = 0, counted = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::length(face) < 1e-8f || glm::length(n) < 1e-3f) continue;
        ++counted;
        agree += glm::dot(face, n) > 0 ? 1 : 0;
    }
    return counted ? static_cast<float>(agree) / static_cast<float>(counted) : 0.0f;
}

// Far off a model swaps to its far mesh. The swap must not show: the far mesh fills the same
// box as the near one (a missing leg, a shifted or scaled part would change its outline), it
// faces the same way, and it is cheaper, or it is not worth the swap.
TEST(FarMeshes, KeepTheNearMeshOutlineInFewerTriangles) {
    struct Case {
        const char* what;
        std::shared_ptr<const ef::Mesh> near, far;
        float slack;  // metres: round parts with fewer sides shrink a little between their ridges
    } cases[] = {
        {"dragon body", DragonMeshes::body(), DragonMeshes::body(true), 0.12f},
        {"dragon head", DragonMeshes::head(), DragonMeshes::head(true), 0.08f},
        {"dragon tail", DragonMeshes::tail(), DragonMeshes::tail(true), 0.06f},
        {"fence", VillageMeshes::fence(), VillageMeshes::fenceFar(), 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.far->indices.empty());
        EXPECT_LT(c.far->indices.size(), c.near->indices.size() * 3 / 4);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(c.far->boundsMin()[a], c.near->boundsMin()[a], c.slack) << "axis " << a;
            EXPECT_NEAR(c.far->boundsMax()[a], c.near->boundsMax()[a], c.slack) << "axis " << a;
        }
        // Triangles face the way their normals say as often as the near mesh's do, so back-face
        // culling keeps the same outside.
        EXPECT_NEAR(facingShare(*c.far), facingShare(*c.near), 0.02f);
    }
}

}  // namespace
