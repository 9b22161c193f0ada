// Answers the physics world keeps between steps (trigger overlaps of pairs that did not move,
// the move of a standing capsule) must follow every change that could alter them.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "support/PhysicsBodies.hpp"

namespace ef {
namespace {

constexpr float kStep = 0.02f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

using test::addBody;

// The phases of the trigger events of one step.
std::vector<TriggerEvent::Phase> stepPhases(PhysicsWorld& world) {
    world.step(kStep);
    std::vector<TriggerEvent::Phase> out;
    for (const TriggerEvent& e : world.triggerEvents()) out.push_back(e.phase);
    return out;
}

using Phases = std::vector<TriggerEvent::Phase>;
const Phases kBegin{TriggerEvent::Phase::Begin};
const Phases kEnd{TriggerEvent::Phase::End};
const Phases kNone{};

TEST(PhysicsWorldKeptAnswers, TriggerOverlapFollowsPoseShapeAndStepChanges) {
    PhysicsWorld world;
    // Turned a quarter about Y: its box in the broadphase reaches well past its corners, so
    // the boxes overlap there and only the exact test tells.
    const glm::quat eighth = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    const BodyHandle trigger =
        addBody(world, BodyKind::Trigger, PhysicsShape::box({1, 1, 1}), {0, 0, 0}, eighth);
    // Off-centre, as a dragon's hit sphere on a bone: its centre at (1.2, 0, 1.2), 0.7 from the box.
    const BodyHandle sphere =
        addBody(world, BodyKind::Static, PhysicsShape::sphere(0.8f, {0, 0, 1}), {1.2f, 0, 0.2f});
    EXPECT_EQ(stepPhases(world), kBegin);
    EXPECT_EQ(stepPhases(world), kNone);  // unmoved: still touching, nothing new

    world.setShape(sphere, PhysicsShape::sphere(0.6f, {0, 0, 1}));  // same pose, smaller
    EXPECT_EQ(stepPhases(world), kEnd);
    world.setShape(sphere, PhysicsShape::sphere(0.8f, {0, 0, 1}));
    EXPECT_EQ(stepPhases(world), kBegin);

    world.setPose(trigger, {-0.2f, 0, -0.2f}, eighth);  // the trigger moves, the other stays
    EXPECT_EQ(stepPhases(world), kEnd);
    world.setPose(trigger, {0, 0, 0}, eighth);
    EXPECT_EQ(stepPhases(world), kBegin);

    // A body the step moves: a dynamic one drifting out of the box ends its overlap.
    const BodyHandle drifter = addBody(world, BodyKind::Dynamic, PhysicsShape::sphere(0.25f), {0, 0, -0.5f});
    EXPECT_EQ(stepPhases(world), kBegin);
    world.setVelocity(drifter, {-14, 0, -14});  // out through a face, past the box's broadphase corner
    Phases seen;
    for (int i = 0; i < 20; ++i)
        for (TriggerEvent::Phase p : stepPhases(world)) seen.push_back(p);
    EXPECT_EQ(seen, kEnd);
}

// A sphere against a box is answered by a yes/no test of the library's own shapes: it must
// agree with the geometry on both sides of each face, turned boxes and off-centre spheres too.
TEST(PhysicsWorldKeptAnswers, SphereAgainstBoxTouchesExactlyWhereTheShapesMeet) {
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 2, 0)));
    struct Case {
        const char* name;
        glm::quat boxRotation;
        glm::vec3 sphereCentre;  // in the box's frame
        bool sphereOffCentre;
        bool touching;
    };
    const Case cases[] = {
        {"face, 2 mm in", kIdentity, {1.498f, 0, 0}, false, true},
        {"face, 2 mm out", kIdentity, {1.502f, 0, 0}, false, false},
        {"turned box, top face, in", turned, {0, 0.3f, 1.498f}, false, true},
        {"turned box, top face, out", turned, {0, 0.3f, 1.502f}, false, false},
        {"off-centre sphere, in", turned, {-0.2f, -1.498f, 0.4f}, true, true},
        {"off-centre sphere, out", turned, {-0.2f, -1.502f, 0.4f}, true, false},
        {"centre inside the box", turned, {0.3f, 0.2f, 0.1f}, true, true},
        {"past a corner", kIdentity, {1.3f, 1.3f, 1.3f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const glm::vec3 boxAt(3, 1, -2);
        addBody(world, BodyKind::Trigger, PhysicsShape::box({1, 1, 1}), boxAt, c.boxRotation);
        const glm::vec3 centre = boxAt + c.boxRotation * c.sphereCentre;
        const glm::vec3 offset = c.sphereOffCentre ? glm::vec3(0.5f, -0.25f, 0.75f) : glm::vec3(0.0f);
        addBody(world, BodyKind::Static, PhysicsShape::sphere(0.5f, offset), centre - offset);
        EXPECT_EQ(stepPhases(world), c.touching ? kBegin : kNone);
    }
}

TEST(PhysicsWorldKeptAnswers, StandingCapsuleSeesTheGroundGoAndComeBack) {
    PhysicsWorld world;
    const BodyHandle ground =
        addBody(world, BodyKind::Static, PhysicsShape::box({20, 0.5f, 20}), {0, -0.5f, 0});
    const BodyHandle player =
        addBody(world, BodyKind::Kinematic, PhysicsShape::capsule(0.5f, 2.0f, {0, 1, 0}), {0, 0.01f, 0});
    EXPECT_TRUE(world.moveCapsule(player, {0, 0, 0}).grounded);
    EXPECT_TRUE(world.moveCapsule(player, {0, 0, 0}).grounded);  // the same move again

    world.setPose(ground, {0, -3, 0}, kIdentity);
    EXPECT_FALSE(world.moveCapsule(player, {0, 0, 0}).grounded);
    world.setPose(ground, {0, -0.5f, 0}, kIdentity);
    EXPECT_TRUE(world.moveCapsule(player, {0, 0, 0}).grounded);

    world.setShape(ground, PhysicsShape::box({20, 0.1f, 20}));  // thinner: its top drops away
    EXPECT_FALSE(world.moveCapsule(player, {0, 0, 0}).grounded);

    // Something new underfoot counts too.
    addBody(world, BodyKind::Static, PhysicsShape::box({1, 0.5f, 1}), {0, -0.5f, 0});
    EXPECT_TRUE(world.moveCapsule(player, {0, 0, 0}).grounded);
}

}  // namespace
}  // namespace ef
