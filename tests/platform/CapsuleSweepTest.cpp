#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/CapsuleSweep.hpp"

namespace ef {
namespace {

using Outcome = CapsuleSweep::Outcome;

// Obstacles are given as cores grown by a radius: a box here is a unit cube (core 0.96 and a
// 0.04 margin, as the world builds it), so its edges are rounded by the margin.
struct Obstacle {
    enum Kind { Box, Segment } kind;
    glm::vec3 center;
    glm::vec3 extent;  // box: core half extents; segment: half of its core, from the center
    float radius;
    glm::quat turn{1, 0, 0, 0};  // boxes only
};

glm::quat turned(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

Outcome sweep(const CapsuleSweep& capsule, const Obstacle& o, CapsuleSweep::Contact& contact) {
    if (o.kind == Obstacle::Segment) {
        return capsule.againstSegment(o.center - o.extent, o.center + o.extent, o.radius, contact);
    }
    return capsule.againstBox(o.center, glm::mat3_cast(o.turn), o.extent, o.radius, contact);
}

constexpr glm::vec3 kCube{0.96f};
constexpr float kMargin = 0.04f;

// The moving capsule: radius 0.5, core from 0.5 below `at` to 0.5 above it (its feet 1 below);
// expected contacts are worked out by hand from the shapes' geometry.
TEST(CapsuleSweep, FirstContactAgainstEachKindOfShape) {
    const float root091 = std::sqrt(0.91f);
    const float root048 = std::sqrt(0.48f);
    const float edge = std::sqrt(0.54f * 0.54f - 0.24f * 0.24f);
    const float graze = std::sqrt(1.0f - 0.99f * 0.99f);
    const float toEdge = (3.0f - 0.96f * std::sqrt(2.0f) - 0.54f) / 4.0f;
    struct Case {
        const char* what;
        glm::vec3 at, motion;
        Obstacle obstacle;
        float fraction;
        glm::vec3 normal;
    } cases[] = {
        {"box face", {0, 0, 0}, {4, 0, 0}, {Obstacle::Box, {3, 0, 0}, kCube, kMargin}, 0.375f, {-1, 0, 0}},
        {"falling onto a wide box",
         {0, 2, 0},
         {0, -2, 0},
         {Obstacle::Box, {0, -1, 0}, {10, 0.96f, 10}, kMargin},
         0.5f,
         {0, 1, 0}},
        {"box edge, rounded by its margin",
         {0, 0, -1.2f},
         {4, 0, 0},
         {Obstacle::Box, {3, 0, 0}, kCube, kMargin},
         (2.04f - edge) / 4.0f,
         {-edge / 0.54f, 0, -0.24f / 0.54f}},
        {"box turned to face its upright edge",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Box, {3, 0, 0}, kCube, kMargin, turned(45, {0, 1, 0})},
         toEdge,
         {-1, 0, 0}},
        // The edge lies across the capsule: the nearest point is inside its core, not at an end.
        {"box rolled to face a level edge",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Box, {3, 0.2f, 0}, kCube, kMargin, turned(45, {0, 0, 1})},
         toEdge,
         {-1, 0, 0}},
        {"sphere off the line",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Segment, {3, 0, 0.3f}, {0, 0, 0}, 0.5f},
         (3.0f - root091) / 4.0f,
         {-root091, 0, -0.3f}},
        {"sphere above the top cap",
         {0, 0, 0},
         {0, 4, 0},
         {Obstacle::Segment, {0, 3, 0}, {0, 0, 0}, 0.5f},
         0.375f,
         {0, -1, 0}},
        {"crossed capsule",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Segment, {3, 0, 0}, {0, 0, 1}, 0.3f},
         0.55f,
         {-1, 0, 0}},
        {"crossed capsule met by the top cap",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Segment, {3, 0.9f, 0}, {0, 0, 1}, 0.3f},
         (3.0f - root048) / 4.0f,
         {-root048 / 0.8f, -0.5f, 0}},
        {"grazing a sphere",
         {0, 0, 0},
         {4, 0, 0},
         {Obstacle::Segment, {3, 0, 0.99f}, {0, 0, 0}, 0.5f},
         (3.0f - graze) / 4.0f,
         {-graze, 0, -0.99f}},
        {"resting on a box, pressing in",
         {0, 1, 0},
         {1, -0.1f, 0},
         {Obstacle::Box, {0, -1, 0}, {10, 0.96f, 10}, kMargin},
         0.0f,
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CapsuleSweep capsule(c.at - glm::vec3(0, 0.5f, 0), c.at + glm::vec3(0, 0.5f, 0), 0.5f,
                                   c.motion);
        CapsuleSweep::Contact contact;
        ASSERT_EQ(sweep(capsule, c.obstacle, contact), Outcome::Hit);
        // Contact is found to within the tolerance of touching, never past it.
        const float slack = CapsuleSweep::kTolerance / glm::length(c.motion) /
                            std::fabs(glm::dot(glm::normalize(c.motion), c.normal));
        EXPECT_LE(contact.fraction, c.fraction + 1e-5f);
        EXPECT_GE(contact.fraction, c.fraction - slack - 1e-5f);
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-3f);
    }
}

TEST(CapsuleSweep, MissesAndCoresAlreadyInsideEachOther) {
    const Obstacle ground{Obstacle::Box, {0, -1, 0}, {10, 0.96f, 10}, kMargin};
    const Obstacle sphere{Obstacle::Segment, {3, 0, 0}, {0, 0, 0}, 0.5f};
    struct Case {
        const char* what;
        glm::vec3 at, motion;
        Obstacle obstacle;
        Outcome outcome;
    } cases[] = {
        {"passing a sphere just wide of it", {0, 0, -1.05f}, {4, 0, 0}, sphere, Outcome::Miss},
        {"stopping short", {0, 0, 0}, {1.9f, 0, 0}, sphere, Outcome::Miss},
        {"moving away", {0, 0, 0}, {-4, 0, 0}, sphere, Outcome::Miss},
        {"sliding along the ground it rests on", {0, 1, 0}, {3, 0, 1}, ground, Outcome::Miss},
        {"lifting off the ground it rests on", {0, 1, 0}, {0, 1, 0}, ground, Outcome::Miss},
        {"sunk in, moving out", {0, 0.8f, 0}, {0, 1, 0}, ground, Outcome::Miss},
        {"core inside the box", {0, -0.2f, 0}, {0, 1, 0}, ground, Outcome::Overlap},
        {"core through the sphere", {3, 0, 0}, {1, 0, 0}, sphere, Outcome::Overlap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CapsuleSweep capsule(c.at - glm::vec3(0, 0.5f, 0), c.at + glm::vec3(0, 0.5f, 0), 0.5f,
                                   c.motion);
        CapsuleSweep::Contact contact;
        EXPECT_EQ(sweep(capsule, c.obstacle, contact), c.outcome);
    }
}

// A sphere is a capsule whose core is a point.
TEST(CapsuleSweep, SphereMoverMeetsABoxCorner) {
    const CapsuleSweep ball({0, 0, 0}, {0, 0, 0}, 0.5f, {3, 3, 3});
    CapsuleSweep::Contact contact;
    ASSERT_EQ(ball.againstBox({3, 3, 3}, glm::mat3(1.0f), kCube, kMargin, contact), Outcome::Hit);
    // The corner of the core is 0.54 away along the diagonal at contact.
    const float expected =
        (3.0f * std::sqrt(3.0f) - 0.96f * std::sqrt(3.0f) - 0.54f) / (3.0f * std::sqrt(3.0f));
    EXPECT_NEAR(contact.fraction, expected, 1e-3f);
    EXPECT_NEAR(contact.normal.x, -1.0f / std::sqrt(3.0f), 1e-3f);
    EXPECT_NEAR(contact.normal.y, -1.0f / std::sqrt(3.0f), 1e-3f);
}

}  // namespace
}  // namespace ef
