#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <set>

#include "platform/physics/PhysicsWorld.hpp"

namespace ef {
namespace {

constexpr float kStep = 0.02f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

BodyHandle addStatic(PhysicsWorld& world, PhysicsShape shape, glm::vec3 position, int layer = 0,
                     void* user = nullptr) {
    BodyDesc desc;
    desc.kind = BodyKind::Static;
    desc.shape = shape;
    desc.position = position;
    desc.layer = layer;
    desc.user = user;
    return world.createBody(desc);
}

// A player-sized capsule standing just above the ground at the origin.
BodyHandle addPlayerCapsule(PhysicsWorld& world) {
    BodyDesc player;
    player.kind = BodyKind::Kinematic;
    player.shape = PhysicsShape::capsule(0.5f, 2.0f, {0, 1, 0});
    player.position = {0, 0.05f, 0};
    return world.createBody(player);
}

std::set<BodyHandle> handlesOf(const std::vector<RayHit>& hits) {
    std::set<BodyHandle> out;
    for (const RayHit& hit : hits) out.insert(hit.handle);
    return out;
}

// A box, a sphere and a capsule on the Z axis, created far-to-near so creation order is no hint.
struct Row {
    PhysicsWorld world;
    int tags[3] = {0, 1, 2};
    BodyHandle capsule = addStatic(world, PhysicsShape::capsule(0.5f, 3.0f), {0, 0, 30}, 0, &tags[2]);
    BodyHandle sphere = addStatic(world, PhysicsShape::sphere(1.0f), {0, 0, 20}, 0, &tags[1]);
    BodyHandle box = addStatic(world, PhysicsShape::box({1, 1, 1}), {0, 0, 10}, 0, &tags[0]);
};

TEST(PhysicsWorldRay, FirstHitIsTheNearestFromEitherSide) {
    Row row;
    struct Case {
        glm::vec3 origin, dir;
        BodyHandle Row::*expected;
        glm::vec3 point, normal;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, &Row::box, {0, 0, 9}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 7}, &Row::box, {0, 0, 9}, {0, 0, -1}},  // direction is normalised
        {{0, 0, 50}, {0, 0, -1}, &Row::capsule, {0, 0, 30.5f}, {0, 0, 1}},
        {{0, 0, 15}, {0, 0, 1}, &Row::sphere, {0, 0, 19}, {0, 0, -1}},
        {{0, 10, 30}, {0, -1, 0}, &Row::capsule, {0, 1.5f, 30}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin z " << c.origin.z << " dir z " << c.dir.z);
        auto hit = row.world.raycast(c.origin, c.dir, 1000.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->handle, row.*c.expected);
        EXPECT_EQ(hit->user, row.world.user(row.*c.expected));
        EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f);
        EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 1e-4f);
    }
}

TEST(PhysicsWorldRay, LengthDirectionAndOriginInsideLimitTheHits) {
    Row row;
    EXPECT_FALSE(row.world.raycast({0, 0, 0}, {0, 0, 1}, 8.9f).has_value());
    EXPECT_TRUE(row.world.raycast({0, 0, 0}, {0, 0, 1}, 9.1f).has_value());
    EXPECT_FALSE(row.world.raycast({0, 0, 0}, {0, 0, -1}, 1000.0f).has_value());
    EXPECT_FALSE(row.world.raycast({0, 0, 0}, {0, 0, 0}, 1000.0f).has_value());
    EXPECT_FALSE(row.world.raycast({0, 0, 0}, {0, 0, 1}, 0.0f).has_value());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(row.world.raycast({nan, 0, 0}, {0, 0, 1}, 100.0f).has_value());
    // An endless ray still reports exact points.
    auto endless = row.world.raycast({0, 0, -1e4f}, {0, 0, 1}, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(endless.has_value());
    EXPECT_NEAR(endless->point.z, 9.0f, 1e-3f);
    // A collider containing the origin is looked through.
    auto fromInside = row.world.raycast({0, 0, 10}, {0, 0, 1}, 1000.0f);
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->handle, row.sphere);
}

TEST(PhysicsWorldRay, AllHitsReportEveryColliderOnceInAStableOrder) {
    Row row;
    auto hits = row.world.raycastAll({0, 0, 0}, {0, 0, 1}, 1000.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(handlesOf(hits), (std::set<BodyHandle>{row.box, row.sphere, row.capsule}));
    for (const RayHit& hit : hits) {
        const float expected = hit.handle == row.box ? 9.0f : hit.handle == row.sphere ? 19.0f : 29.5f;
        EXPECT_NEAR(hit.distance, expected, 1e-4f);
        EXPECT_NEAR(hit.point.z, expected, 1e-4f);
    }
    EXPECT_EQ(row.world.raycastAll({0, 0, 0}, {0, 0, 1}, 25.0f).size(), 2u);

    // The same world built the same way gives the same order.
    Row again;
    auto hitsAgain = again.world.raycastAll({0, 0, 0}, {0, 0, 1}, 1000.0f);
    ASSERT_EQ(hitsAgain.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hitsAgain[i].handle, hits[i].handle);
}

TEST(PhysicsWorldRay, LayerMasksAndTriggersFilterHits) {
    PhysicsWorld world;
    const int layers[] = {0, 2, 4, 26, 27, 29, 31};
    std::vector<BodyHandle> byLayer;
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        byLayer.push_back(addStatic(world, PhysicsShape::box({1, 1, 0.5f}),
                                    {0, 0, 10.0f + 5.0f * static_cast<float>(i)}, layers[i]));
    }
    BodyDesc trigger;
    trigger.kind = BodyKind::Trigger;
    trigger.shape = PhysicsShape::sphere(1.0f);
    trigger.position = {0, 0, 5};
    const BodyHandle triggerHandle = world.createBody(trigger);

    auto onLayers = [&](std::initializer_list<int> wanted) {
        std::set<BodyHandle> out;
        for (std::size_t i = 0; i < std::size(layers); ++i) {
            if (std::find(wanted.begin(), wanted.end(), layers[i]) != wanted.end()) out.insert(byLayer[i]);
        }
        return out;
    };
    struct Case {
        std::int32_t mask;
        std::set<BodyHandle> expected;
    } cases[] = {
        {kAllLayers, onLayers({0, 2, 4, 26, 27, 29, 31})},
        {-738197525, onLayers({0, 31})},  // all but 2, 4, 26, 27 and 29
        {kDefaultRaycastLayers, onLayers({0, 4, 26, 27, 29, 31})},
        {1 << 4, onLayers({4})},
        {static_cast<std::int32_t>(1u << 31), onLayers({31})},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        auto expected = c.expected;
        EXPECT_EQ(handlesOf(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, false)), expected);
        expected.insert(triggerHandle);  // the trigger is on layer 0
        if (!(c.mask & 1)) expected.erase(triggerHandle);
        EXPECT_EQ(handlesOf(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, true)), expected);
    }
    auto first = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, -738197525, false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->handle, byLayer[0]);
    auto firstWithTriggers = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, true);
    ASSERT_TRUE(firstWithTriggers.has_value());
    EXPECT_EQ(firstWithTriggers->handle, triggerHandle);
}

TEST(PhysicsWorldRay, RaysSeeMovedCollidersAtOnce) {
    PhysicsWorld world;
    const BodyHandle wall = addStatic(world, PhysicsShape::box({1, 1, 1}), {0, 0, 10});
    world.setPose(wall, {50, 0, 10}, kIdentity);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f).has_value());
    EXPECT_TRUE(world.raycast({50, 0, 0}, {0, 0, 1}, 100.0f).has_value());

    // Moved in small steps, as a flying collider is: rays follow it step by step.
    for (int i = 1; i <= 12; ++i) {
        world.setPose(wall, {50.0f + 0.25f * static_cast<float>(i), 0, 10}, kIdentity);
        world.step(kStep);
    }
    EXPECT_FALSE(world.raycast({50.5f, 0, 0}, {0, 0, 1}, 100.0f).has_value()) << "where it was";
    EXPECT_TRUE(world.raycast({53.5f, 0, 0}, {0, 0, 1}, 100.0f).has_value()) << "where it is";

    // A fast body is found where the step left it, not where it was before.
    BodyDesc desc;
    desc.kind = BodyKind::Dynamic;
    desc.shape = PhysicsShape::sphere(0.5f);
    desc.position = {0, 0, 100};
    desc.useGravity = false;
    const BodyHandle shot = world.createBody(desc);
    world.setVelocity(shot, {0, 0, 790});
    world.step(kStep);
    EXPECT_NEAR(world.position(shot).z, 100.0f + 790.0f * kStep, 1e-3f);
    auto hit = world.raycast({0, -10, world.position(shot).z}, {0, 1, 0}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->handle, shot);
}

TEST(PhysicsWorldShape, CapsuleHeightCountsTheCaps) {
    struct Case {
        float radius, height;
        int axis;
        glm::vec3 center;
        glm::vec3 origin, dir;
        float expectedDistance;
    } cases[] = {
        {0.5f, 3.0f, 1, {0, 0, 0}, {0, 10, 0}, {0, -1, 0}, 8.5f},  // top at y 1.5
        {0.5f, 3.0f, 1, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 9.5f},  // side at x 0.5
        {0.5f, 0.4f, 1, {0, 0, 0}, {0, 10, 0}, {0, -1, 0}, 9.5f},  // too short: a sphere
        {0.5f, 3.0f, 0, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 8.5f},  // along X
        {0.5f, 3.0f, 2, {0, 0, 0}, {0, 0, 10}, {0, 0, -1}, 8.5f},  // along Z
        {0.5f, 2.0f, 1, {0, 1, 0}, {0, 10, 0}, {0, -1, 0}, 8.0f},  // center offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " axis " << c.axis);
        PhysicsWorld world;
        addStatic(world, PhysicsShape::capsule(c.radius, c.height, c.center, c.axis), {0, 0, 0});
        auto hit = world.raycast(c.origin, c.dir, 100.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f);
    }
}

// A kinematic sphere walks along X through a box trigger.
// A kinematic sphere, and a static one moved by hand (as a collider riding on a flying
// dragon is, at the start of each step); either is seen entering and leaving exactly once.
TEST(PhysicsWorldTrigger, SphereReportsBeginAndEndOnce) {
    for (const BodyKind kind : {BodyKind::Kinematic, BodyKind::Static}) {
        SCOPED_TRACE(kind == BodyKind::Static ? "static" : "kinematic");
        PhysicsWorld world;
        int triggerTag = 0, sphereTag = 0;
        BodyDesc triggerDesc;
        triggerDesc.kind = BodyKind::Trigger;
        triggerDesc.shape = PhysicsShape::box({1, 1, 1});
        triggerDesc.user = &triggerTag;
        const BodyHandle trigger = world.createBody(triggerDesc);
        addStatic(world, PhysicsShape::box({10, 0.5f, 10}), {0, -5, 0});  // ground, never touching

        BodyDesc sphereDesc;
        sphereDesc.kind = kind;
        sphereDesc.shape = PhysicsShape::sphere(0.5f);
        sphereDesc.position = {-5, 0, 0};
        sphereDesc.user = &sphereTag;
        const BodyHandle sphere = world.createBody(sphereDesc);

        std::vector<std::pair<float, TriggerEvent>> seen;
        for (float x = -5.0f; x <= 5.0f; x += 0.25f) {
            world.setBoxesLeftToStep(true);
            world.setPose(sphere, {x, 0, 0}, kIdentity);
            world.setBoxesLeftToStep(false);
            world.step(kStep);
            for (const TriggerEvent& e : world.triggerEvents()) seen.emplace_back(x, e);
        }
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].second.phase, TriggerEvent::Phase::Begin);
        EXPECT_GT(seen[0].first, -1.5f);  // touches once within 1.5 (half box + radius)
        EXPECT_LE(seen[0].first, -1.25f);
        EXPECT_EQ(seen[1].second.phase, TriggerEvent::Phase::End);
        EXPECT_GE(seen[1].first, 1.5f);
        EXPECT_LT(seen[1].first, 1.75f);
        for (const auto& [x, e] : seen) {
            EXPECT_EQ(e.trigger, trigger);
            EXPECT_EQ(e.other, sphere);
            EXPECT_EQ(e.triggerUser, &triggerTag);
            EXPECT_EQ(e.otherUser, &sphereTag);
        }
        // Rays find it where it ended, not where it passed.
        EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0}, 10.0f, kDefaultRaycastLayers, false).has_value());
        const auto atEnd = world.raycast({5, 10, 0}, {0, -1, 0}, 20.0f);
        ASSERT_TRUE(atEnd.has_value());
        EXPECT_EQ(atEnd->handle, sphere);
    }
}

TEST(PhysicsWorldTrigger, PairsRespectLayersTriggersAndRemoval) {
    PhysicsWorld world;
    BodyDesc triggerDesc;
    triggerDesc.kind = BodyKind::Trigger;
    triggerDesc.shape = PhysicsShape::box({1, 1, 1});
    const BodyHandle a = world.createBody(triggerDesc);
    const BodyHandle b = world.createBody(triggerDesc);  // a second trigger, overlapping the first

    BodyDesc moverDesc;
    moverDesc.kind = BodyKind::Kinematic;
    moverDesc.shape = PhysicsShape::sphere(0.5f);
    moverDesc.layer = 8;
    const BodyHandle ignored = world.createBody(moverDesc);
    world.setLayerCollision(0, 8, false);
    moverDesc.layer = 9;
    const BodyHandle mover = world.createBody(moverDesc);

    world.step(kStep);
    std::vector<std::pair<BodyHandle, BodyHandle>> begun;
    for (const TriggerEvent& e : world.triggerEvents()) {
        EXPECT_EQ(e.phase, TriggerEvent::Phase::Begin);
        begun.emplace_back(e.trigger, e.other);
    }
    // The trigger pair once, from the lower handle; nothing for the excluded layer.
    EXPECT_EQ(begun, (std::vector<std::pair<BodyHandle, BodyHandle>>{{a, b}, {a, mover}, {b, mover}}));
    (void)ignored;

    world.step(kStep);
    EXPECT_TRUE(world.triggerEvents().empty());  // still inside: no repeats

    // Removal and disabling end overlaps silently; re-enabling begins them again.
    world.destroyBody(mover);
    world.setEnabled(b, false);
    world.step(kStep);
    EXPECT_TRUE(world.triggerEvents().empty());
    world.setEnabled(b, true);
    world.step(kStep);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].other, b);
}

BodyHandle addDynamicSphere(PhysicsWorld& world, glm::vec3 position, float mass, bool gravity) {
    BodyDesc desc;
    desc.kind = BodyKind::Dynamic;
    desc.shape = PhysicsShape::sphere(0.5f);
    desc.position = position;
    desc.mass = mass;
    desc.useGravity = gravity;
    return world.createBody(desc);
}

// Colliders that only stand or are moved from outside never pair with each other, however
// closely they fly; every pair the game plays with still forms: each kind against a trigger,
// and a simulated body against each solid kind.
TEST(PhysicsWorldPairs, TriggersAndSimulatedBodiesMeetEveryKindInACloseFlock) {
    for (const BodyKind kind :
         {BodyKind::Static, BodyKind::Kinematic, BodyKind::Dynamic, BodyKind::Trigger}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PhysicsWorld world;
        BodyDesc gate;
        gate.kind = BodyKind::Trigger;
        gate.shape = PhysicsShape::box({2, 2, 2});
        gate.position = {0, 50, 0};
        const BodyHandle trigger = world.createBody(gate);

        // Three overlapping boxes, wing to wing, moved together into the trigger.
        std::vector<BodyHandle> flock;
        for (int i = 0; i < 3; ++i) {
            BodyDesc d;
            d.kind = kind;
            d.shape = PhysicsShape::box({1, 0.5f, 2});
            d.position = {-20.0f + 0.5f * static_cast<float>(i), 50, 0};
            d.useGravity = false;
            flock.push_back(world.createBody(d));
        }
        std::set<BodyHandle> entered;
        for (float x = -20.0f; x <= 0.0f; x += 0.5f) {
            for (int i = 0; i < 3; ++i)
                world.setPose(flock[i], {x + 0.5f * static_cast<float>(i), 50, 0}, kIdentity);
            world.step(kStep);
            for (const TriggerEvent& e : world.triggerEvents()) {
                EXPECT_EQ(e.phase, TriggerEvent::Phase::Begin);
                entered.insert(e.trigger == trigger ? e.other : e.trigger);
            }
        }
        EXPECT_EQ(entered, std::set<BodyHandle>(flock.begin(), flock.end()));

        if (kind == BodyKind::Trigger) continue;
        // A falling ball lands on a solid of this kind instead of dropping through it.
        BodyDesc floor;
        floor.kind = kind;
        floor.shape = PhysicsShape::box({10, 0.5f, 10});
        floor.position = {0, -0.5f, 0};
        floor.mass = 1000.0f;
        floor.useGravity = false;
        const BodyHandle ground = world.createBody(floor);
        if (kind == BodyKind::Dynamic) world.setFreezeRotation(ground, true);
        const BodyHandle ball = addDynamicSphere(world, {0, 3, 0}, 1.0f, true);
        for (int i = 0; i < 200; ++i) world.step(kStep);
        EXPECT_GT(world.position(ball).y - world.position(ground).y, 0.9f);
    }
}

TEST(PhysicsWorldBody, FallsUnderGravityAndRestsOnTheGround) {
    PhysicsWorld world;
    const BodyHandle ball = addDynamicSphere(world, {0, 100, 0}, 2.0f, true);
    const BodyHandle floating = addDynamicSphere(world, {10, 100, 0}, 2.0f, false);
    for (int i = 0; i < 50; ++i) world.step(kStep);
    EXPECT_NEAR(world.velocity(ball).y, -9.81f, 1e-3f);
    // Velocity first, then position, each step: y0 - g dt^2 n(n+1)/2.
    EXPECT_NEAR(world.position(ball).y, 100.0f - 9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(world.position(floating).y, 100.0f);

    PhysicsWorld grounded;
    addStatic(grounded, PhysicsShape::box({10, 0.5f, 10}), {0, -0.5f, 0});
    const BodyHandle dropped = addDynamicSphere(grounded, {0, 3, 0}, 1.0f, true);
    for (int i = 0; i < 200; ++i) grounded.step(kStep);
    EXPECT_NEAR(grounded.position(dropped).y, 0.5f, 0.05f);
}

TEST(PhysicsWorldBody, ForcesActForOneStepTorqueSpinsImpulsesAreImmediate) {
    PhysicsWorld world;
    const float mass = 2.0f;
    const BodyHandle body = addDynamicSphere(world, {0, 0, 0}, mass, false);

    world.addForce(body, {10, 0, 0});
    world.step(0.0f);  // no step taken: the force waits
    EXPECT_FLOAT_EQ(world.velocity(body).x, 0.0f);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(body).x, 10.0f / mass * kStep, 1e-5f);
    world.step(kStep);  // cleared after its step
    EXPECT_NEAR(world.velocity(body).x, 10.0f / mass * kStep, 1e-5f);

    world.addImpulse(body, {0, 4, 0});
    EXPECT_NEAR(world.velocity(body).y, 4.0f / mass, 1e-5f);

    // Solid sphere: I = 2/5 m r^2.
    const float inertia = 0.4f * mass * 0.25f;
    world.addTorque(body, {0, 0, 3});
    world.step(kStep);
    EXPECT_NEAR(world.angularVelocity(body).z, 3.0f / inertia * kStep, 1e-4f);
    world.setMaxAngularSpeed(body, 0.1f);
    world.addTorque(body, {0, 0, 300});
    world.step(kStep);
    EXPECT_NEAR(glm::length(world.angularVelocity(body)), 0.1f, 1e-5f);

    // A non-dynamic body ignores forces.
    const BodyHandle wall = addStatic(world, PhysicsShape::box({1, 1, 1}), {20, 0, 0});
    world.addForce(wall, {0, 1000, 0});
    world.step(kStep);
    EXPECT_EQ(world.position(wall), glm::vec3(20, 0, 0));
}

TEST(PhysicsWorldBody, BadInputIsRefusedWithoutHarm) {
    PhysicsWorld world;
    BodyDesc desc;
    desc.kind = BodyKind::Dynamic;
    desc.shape = PhysicsShape::box({0, 0.5f, -1});  // zero and negative extents
    desc.mass = -3.0f;
    desc.layer = 40;
    const BodyHandle body = world.createBody(desc);
    EXPECT_GT(world.mass(body), 0.0f);
    EXPECT_EQ(world.layer(body), 0);
    world.setPose(body, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, kIdentity);
    EXPECT_EQ(world.position(body), glm::vec3(0.0f));
    world.step(kStep);
    world.setPose(12345, {0, 0, 0}, kIdentity);  // unknown handle
    world.destroyBody(12345);
    world.destroyBody(body);
    EXPECT_FALSE(world.contains(body));
    EXPECT_EQ(world.bodyCount(), 0u);
}

struct Floor {
    PhysicsWorld world;
    BodyHandle ground = addStatic(world, PhysicsShape::box({20, 0.5f, 20}), {0, -0.5f, 0});
    BodyHandle wall = addStatic(world, PhysicsShape::box({0.5f, 5, 20}), {5.5f, 5, 0});
    BodyHandle player = [this] {
        BodyDesc desc;
        desc.kind = BodyKind::Kinematic;
        desc.shape = PhysicsShape::capsule(0.5f, 2.0f, {0, 1, 0});  // feet at the origin
        desc.position = {0, 0.5f, 0};
        return world.createBody(desc);
    }();
};

TEST(PhysicsWorldCapsule, StandsOnTheGroundAndStopsAtWalls) {
    Floor floor;
    // Falling half a unit lands on the ground.
    CapsuleMove fall = floor.world.moveCapsule(floor.player, {0, -1, 0});
    EXPECT_TRUE(fall.grounded);
    EXPECT_NEAR(fall.position.y, 0.0f, 0.03f);
    EXPECT_EQ(floor.world.position(floor.player), fall.position);

    // Standing still is still standing.
    EXPECT_TRUE(floor.world.moveCapsule(floor.player, {0, 0, 0}).grounded);

    // Walking into the wall (face at x 5) stops at it; the sideways part slides on.
    CapsuleMove walk = floor.world.moveCapsule(floor.player, {10, -0.1f, 2});
    EXPECT_TRUE(walk.hitSides);
    EXPECT_NEAR(walk.position.x, 4.5f, 0.03f);
    EXPECT_NEAR(walk.position.z, 2.0f, 0.03f);
    EXPECT_TRUE(walk.grounded);

    // Starting half sunk into the ground does not trap it.
    floor.world.setPose(floor.player, {0, -0.2f, 0}, kIdentity);
    EXPECT_NEAR(floor.world.moveCapsule(floor.player, {0, 1, 0}).position.y, 0.8f, 1e-4f);

    // Nor does starting sunk so deep that the capsule's core is inside the ground.
    floor.world.setPose(floor.player, {0, -0.8f, 0}, kIdentity);
    EXPECT_NEAR(floor.world.moveCapsule(floor.player, {0, 1, 0}).position.y, 0.2f, 1e-4f);

    // Off the edge nothing holds it.
    floor.world.setPose(floor.player, {0, 0, 30}, kIdentity);
    CapsuleMove air = floor.world.moveCapsule(floor.player, {0, -1, 0});
    EXPECT_FALSE(air.grounded);
    EXPECT_NEAR(air.position.y, -1.0f, 1e-4f);
}

// Walking along +X into one collider: the capsule (radius 0.5, feet just above the ground) stops
// a skin width short of it, or passes what it must not meet.
TEST(PhysicsWorldCapsule, WalksIntoEachColliderKindButThroughTriggersAndIgnoredLayers) {
    const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The box's core edge is 0.96 * sqrt(2) from its center, rounded by its 0.04 margin.
    const float turnedStop = 5.0f - 0.96f * std::sqrt(2.0f) - 0.54f;
    struct Case {
        const char* what;
        BodyKind kind;
        PhysicsShape shape;
        glm::vec3 position;
        glm::quat rotation;
        int layer;
        float stopX;
    } cases[] = {
        {"box", BodyKind::Static, PhysicsShape::box({1, 1, 1}), {5, 1, 0}, kIdentity, 0, 3.5f},
        {"box off its body's origin",
         BodyKind::Static,
         PhysicsShape::box({1, 1, 1}, {2, 0, 0}),
         {3, 1, 0},
         kIdentity,
         0,
         3.5f},
        {"turned box", BodyKind::Static, PhysicsShape::box({1, 1, 1}), {5, 1, 0}, yaw45, 0, turnedStop},
        {"sphere", BodyKind::Static, PhysicsShape::sphere(1), {5, 1, 0}, kIdentity, 0, 3.5f},
        {"lying capsule",
         BodyKind::Static,
         PhysicsShape::capsule(0.5f, 4, {0, 0, 0}, 2),
         {5, 1, 0},
         kIdentity,
         0,
         4.0f},
        {"kinematic box", BodyKind::Kinematic, PhysicsShape::box({1, 1, 1}), {5, 1, 0}, kIdentity, 0, 3.5f},
        {"trigger", BodyKind::Trigger, PhysicsShape::box({1, 1, 1}), {5, 1, 0}, kIdentity, 0, 8.0f},
        {"box on a layer the player ignores",
         BodyKind::Static,
         PhysicsShape::box({1, 1, 1}),
         {5, 1, 0},
         kIdentity,
         3,
         8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world;
        world.setLayerCollision(0, 3, false);
        addStatic(world, PhysicsShape::box({20, 0.5f, 20}), {0, -0.5f, 0});
        BodyDesc desc;
        desc.kind = c.kind;
        desc.shape = c.shape;
        desc.position = c.position;
        desc.rotation = c.rotation;
        desc.layer = c.layer;
        if (c.kind == BodyKind::Kinematic) desc.position = {20, 1, 0};
        const BodyHandle obstacle = world.createBody(desc);
        if (c.kind == BodyKind::Kinematic)
            world.moveKinematic(obstacle, c.position, c.rotation);  // seen at once
        const BodyHandle body = addPlayerCapsule(world);

        const CapsuleMove move = world.moveCapsule(body, {8, 0, 0});
        const bool blocked = c.stopX < 8.0f;
        EXPECT_NEAR(move.position.x, blocked ? c.stopX - 0.02f : c.stopX, 2e-3f);
        EXPECT_EQ(move.hitSides, blocked);
        EXPECT_NEAR(move.position.y, 0.05f, 1e-4f);
    }
}

// A turned wall sends the slide off sideways, to a post the first sweep of the move never passed.
TEST(PhysicsWorldCapsule, SlideMeetsWhatLiesBeyondTheFirstSweep) {
    PhysicsWorld world;
    addStatic(world, PhysicsShape::box({20, 0.5f, 20}), {0, -0.5f, 0});
    BodyDesc wall;
    wall.shape = PhysicsShape::box({0.5f, 5, 10});
    wall.position = {5, 5, 0};
    wall.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    world.createBody(wall);
    // On the line the capsule slides along, 1 clear of the wall's face.
    const glm::vec3 post(5 - std::sqrt(2.0f) + 2.5f, 1, 2.5f);
    addStatic(world, PhysicsShape::sphere(0.4f), post);
    const BodyHandle body = addPlayerCapsule(world);

    const CapsuleMove move = world.moveCapsule(body, {12, 0, 0});
    EXPECT_TRUE(move.hitSides);
    // Stopped a skin width short of the post, not slid past it.
    const glm::vec2 apart(move.position.x - post.x, move.position.z - post.z);
    EXPECT_NEAR(glm::length(apart), 0.9f + 0.02f, 0.01f);
    EXPECT_LT(move.position.z, post.z);
}

}  // namespace
}  // namespace ef
