// Rays leave out the library's exact test of bodies they pass clear of, or reach only beyond
// the nearest hit so far. The hits must be exactly those of the full test of every body met.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "support/PhysicsBodies.hpp"

namespace ef {
namespace {

// A fixed sequence of numbers in [0, 1): the same rays on every run.
struct Numbers {
    std::uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
    glm::vec3 in(glm::vec3 lo, glm::vec3 hi) { return {in(lo.x, hi.x), in(lo.y, hi.y), in(lo.z, hi.z)}; }
};

struct Ray {
    glm::vec3 origin;
    glm::vec3 dir;
    float length;
};

using test::addBody;

// Something of every kind a ray meets in a match: ground slabs edge to edge over a plane-like
// slab (the ground ray meets two at once), turned and off-center boxes (houses, bones), thin
// boxes, spheres and capsules along each axis, triggers and a falling body.
struct Scenery {
    PhysicsWorld world;
    std::vector<BodyHandle> bodies;
    std::vector<BodyHandle> boxes;  // plain boxes, for rays that graze their faces

    Scenery() {
        bodies.push_back(addBody(world, BodyKind::Static, PhysicsShape::box({20, 0.5f, 20}), {0, -1, 0}));
        for (int x = -3; x < 3; ++x)
            for (int z = -3; z < 3; ++z)
                bodies.push_back(addBody(world, BodyKind::Static, PhysicsShape::box({1.5f, 0.25f, 1.5f}),
                                         {x * 3.0f + 1.5f, 0, z * 3.0f + 1.5f}));
        Numbers n;
        for (int i = 0; i < 24; ++i) {
            const glm::vec3 at = n.in(glm::vec3(-9, 0.5f, -9), glm::vec3(9, 6, 9));
            const glm::quat turn =
                glm::normalize(glm::quat(n.in(-1, 1), n.in(-1, 1), n.in(-1, 1), n.in(-1, 1)));
            const glm::vec3 center = i % 3 == 0 ? n.in(glm::vec3(-1), glm::vec3(1)) : glm::vec3(0);
            PhysicsShape shape;
            switch (i % 5) {
                case 0:
                    shape = PhysicsShape::box(n.in(glm::vec3(0.2f), glm::vec3(2)), center);
                    break;
                case 1:
                    shape = PhysicsShape::box({n.in(1, 3), 0.01f, n.in(1, 3)}, center);
                    break;
                case 2:
                    shape = PhysicsShape::sphere(n.in(0.1f, 1.5f), center);
                    break;
                default:
                    shape = PhysicsShape::capsule(n.in(0.1f, 0.8f), n.in(1, 4), center, i % 3);
                    break;
            }
            const BodyKind kind = i % 7 == 3   ? BodyKind::Trigger
                                  : i % 7 == 5 ? BodyKind::Kinematic
                                               : BodyKind::Static;
            bodies.push_back(addBody(world, kind, shape, at, turn));
        }
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 h(0.5f + i * 0.3f, 0.4f + i * 0.2f, 0.7f);
            boxes.push_back(addBody(world, BodyKind::Static, PhysicsShape::box(h), {-6.0f + 4 * i, 8, 6},
                                    glm::angleAxis(0.3f * i, glm::vec3(0, 1, 0))));
        }
        bodies.insert(bodies.end(), boxes.begin(), boxes.end());
        bodies.push_back(addBody(world, BodyKind::Dynamic, PhysicsShape::sphere(0.3f), {1, 4, 1}));
        world.step(0.02f);  // the falling body's box moves in the broadphase
    }
};

std::vector<Ray> randomRays(int count) {
    Numbers n;
    n.state = 777u;
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 from = n.in(glm::vec3(-14, -1, -14), glm::vec3(14, 10, 14));
        glm::vec3 dir = n.in(glm::vec3(-1), glm::vec3(1));
        if (i % 4 == 0) dir = {n.in(-0.1f, 0.1f), -1, n.in(-0.1f, 0.1f)};  // down at the ground
        rays.push_back({from, dir, i % 3 == 0 ? 1000.0f : n.in(0.5f, 12)});
    }
    return rays;
}

// Rays across each face of the plain boxes, passing at a set distance outside it (or just
// inside), and along the seams between ground slabs.
std::vector<Ray> grazingRays(PhysicsWorld& world, const std::vector<BodyHandle>& boxes) {
    const float offsets[] = {-0.005f, 0.0f, 0.0005f, 0.001f, 0.0015f, 0.002f, 0.01f, 0.019f, 0.021f, 0.05f};
    std::vector<Ray> rays;
    for (BodyHandle b : boxes) {
        const glm::vec3 h = world.shape(b).halfExtents;
        const glm::vec3 at = world.position(b);
        const glm::quat turn = world.rotation(b);
        for (int axis = 0; axis < 3; ++axis) {
            const int along = (axis + 1) % 3;
            for (float offset : offsets) {
                for (float side : {-1.0f, 1.0f}) {
                    glm::vec3 local(0.0f);
                    local[axis] = side * (h[axis] + offset);
                    local[along] = -h[along] - 3;
                    glm::vec3 dir(0.0f);
                    dir[along] = 1;
                    rays.push_back({at + turn * local, turn * dir, 2 * h[along] + 6});
                    rays.push_back(
                        {at + turn * (local + dir * (2 * h[along] + 6)), -(turn * dir), 2 * h[along] + 6});
                }
            }
        }
    }
    for (float seam : {0.0f, 3.0f, -3.0f, 1e-4f}) {
        rays.push_back({{seam, 5, 1}, {0, -1, 0}, 10});
        rays.push_back({{seam, 0.1f, -10}, {0, 0, 1}, 20});
        rays.push_back({{-10, 0.25f, seam}, {1, 0, 0}, 20});
    }
    return rays;
}

void expectSame(const std::optional<RayHit>& quick, const std::optional<RayHit>& full, std::size_t i) {
    ASSERT_EQ(quick.has_value(), full.has_value()) << "ray " << i;
    if (!full) return;
    EXPECT_EQ(quick->handle, full->handle) << "ray " << i;
    EXPECT_EQ(quick->distance, full->distance) << "ray " << i;
    EXPECT_EQ(quick->point, full->point) << "ray " << i;
    EXPECT_EQ(quick->normal, full->normal) << "ray " << i;
}

// Casts every ray both ways on every layer mask and trigger choice; returns how many hit.
int castBothWays(PhysicsWorld& world, const std::vector<Ray>& rays) {
    int hits = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const Ray& r = rays[i];
        for (bool triggers : {true, false}) {
            world.setQuickRayMisses(false);
            const std::optional<RayHit> full = world.raycast(r.origin, r.dir, r.length, kAllLayers, triggers);
            const std::vector<RayHit> fullAll =
                world.raycastAll(r.origin, r.dir, r.length, kAllLayers, triggers);
            world.setQuickRayMisses(true);
            const std::optional<RayHit> quick =
                world.raycast(r.origin, r.dir, r.length, kAllLayers, triggers);
            const std::vector<RayHit> quickAll =
                world.raycastAll(r.origin, r.dir, r.length, kAllLayers, triggers);
            expectSame(quick, full, i);
            EXPECT_EQ(quickAll.size(), fullAll.size()) << "ray " << i;
            if (quickAll.size() == fullAll.size())
                for (std::size_t k = 0; k < fullAll.size(); ++k) expectSame(quickAll[k], fullAll[k], i);
            if (full) ++hits;
        }
    }
    return hits;
}

TEST(PhysicsWorldQuickRayMisses, HitsAreThoseOfTheFullTestForEveryKindOfRay) {
    Scenery s;
    const std::vector<Ray> random = randomRays(3000);
    const std::vector<Ray> grazing = grazingRays(s.world, s.boxes);
    // Both sets must hit and miss, or the comparison says little.
    const int randomHits = castBothWays(s.world, random);
    EXPECT_GT(randomHits, 1000);
    EXPECT_LT(randomHits, 5000);
    const int grazingHits = castBothWays(s.world, grazing);
    EXPECT_GT(grazingHits, 100);
    EXPECT_LT(grazingHits, static_cast<int>(grazing.size()) * 2 - 100);
}

TEST(PhysicsWorldQuickRayMisses, FollowsMovedTurnedAndReshapedBodies) {
    Scenery s;
    const std::vector<Ray> rays = randomRays(800);
    Numbers n;
    n.state = 99u;
    for (std::size_t i = 1; i < s.bodies.size(); i += 2) {
        const BodyHandle b = s.bodies[i];
        s.world.setPose(b, s.world.position(b) + n.in(glm::vec3(-2), glm::vec3(2)),
                        glm::normalize(glm::quat(n.in(-1, 1), n.in(-1, 1), n.in(-1, 1), n.in(-1, 1))));
        if (i % 4 == 1) {
            PhysicsShape shape = s.world.shape(b);
            shape.halfExtents *= 1.7f;
            shape.radius *= 1.7f;
            shape.center += glm::vec3(0.5f, 0, -0.5f);
            s.world.setShape(b, shape);
        }
    }
    EXPECT_GT(castBothWays(s.world, rays), 300);
    const std::vector<Ray> grazing = grazingRays(s.world, s.boxes);
    EXPECT_GT(castBothWays(s.world, grazing), 100);
}

}  // namespace
}  // namespace ef
