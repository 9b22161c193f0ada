/*
 * Runs scenery components and a falling enemy through fixed frames and compares the resulting
 * transforms with the motion worked out by hand. Each test builds one object, steps the scene by a
 * chosen frame length and reads the rotation or height back. Angles about z go through a signed
 * helper, so a swing across zero reads as one continuous range. The fall test runs once for each
 * gravity multiplier listed at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "match/Enemy.hpp"
#include "match/MovePendulum.hpp"
#include "match/Rotate.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/time/Time.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Signed angle of the object's rotation about z, in degrees (-180, 180].
float zAngle(const ef::SceneObject& o) {
    // Folds the upper half of the circle below zero: a raw 340 comes back as -20, while 20 stays
    // 20.
    float z = o.transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

class SceneryTest : public SceneFixture {};

TEST_F(SceneryTest, PendulumSwingsFromMinusAngleToPlusAngleAndBack) {
    emptyScene();
    ef::SceneObject& o = scene().createObject("pendulum");
    auto& p = o.addComponent<MovePendulum>();
    ASSERT_FLOAT_EQ(p.speed, 1.5f);
    const float dt = 1.0f / 600.0f;
    // Half a swing takes pi / 1.5, about 2.09 s, so the checks below fall near 1.05 s (middle),
    // 2.09 s (far end) and 4.19 s (back at the start).
    const float halfSwing = ef::Math::kPi / p.speed;

    // One frame of a microsecond lets the component run while almost no time passes, so this reads
    // the starting angle.
    stepFrames(1, 1e-6f);
    EXPECT_NEAR(zAngle(o), -20.0f, 0.05f);
    stepSeconds(halfSwing / 2, dt);
    EXPECT_NEAR(zAngle(o), 0.0f, 0.5f);
    stepSeconds(halfSwing / 2, dt);
    EXPECT_NEAR(zAngle(o), 20.0f, 0.05f);
    stepSeconds(halfSwing, dt);
    EXPECT_NEAR(zAngle(o), -20.0f, 0.05f);
}

TEST_F(SceneryTest, PendulumKeepsTheObjectsOtherAngles) {
    addScene("Sign", [](ef::Scene& s) {
        ef::SceneObject& o = s.createObject("sign");
        // The tilt is in place before the pendulum is added, so the x and y read later show what
        // the swing leaves alone.
        o.transform().setEulerAngles({10, 30, 0});
        o.addComponent<MovePendulum>().angle = 15;
    });
    stepFrames(1, 1e-6f);
    ef::SceneObject& o = *scene().findAny("sign");
    const ef::Vector3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 10, 0.05f);
    EXPECT_NEAR(e.y, 30, 0.05f);
    EXPECT_NEAR(zAngle(o), -15, 0.05f);
}

TEST_F(SceneryTest, SpinnerTurnsFiveHundredDegreesASecondBackwardsAndHoldsWhenPaused) {
    emptyScene();
    ef::SceneObject& o = scene().createObject("sails");
    o.addComponent<Rotate>();
    stepSeconds(0.1f);  // -50 degrees
    EXPECT_NEAR(zAngle(o), -50.0f, 0.5f);
    ef::Time::setTimeScale(0);
    // At time scale 0 this half second must add nothing. Counted, it would add -250 degrees and
    // the helper would read 60 instead of -50.
    stepSeconds(0.5f);
    EXPECT_NEAR(zAngle(o), -50.0f, 0.5f);
}

class FallingWalkerTest : public SceneFixture, public ::testing::WithParamInterface<float> {};

TEST_P(FallingWalkerTest, FallsWithNinetyTimesGravityMultUntilItFindsGround) {
    emptyScene();
    const float mult = GetParam();
    ef::SceneObject& o = scene().createObject("walker");
    o.transform().localPosition = {0, 500, 0};
    o.addComponent<ef::CharacterController>();
    auto& walker = o.addComponent<Enemy>();
    walker.GravityMult = mult;
    walker.Speed = 1;  // the fall is moved at fallvelocity times Speed

    const float dt = 1.0f / 60.0f;
    stepFrames(1, dt);
    // Speed and height are taken after the first frame, so the start-up frame is left out and only
    // the change over the next 60 frames is measured.
    const float v0 = walker.fallVelocity();
    const float y0 = o.transform().position().y;
    const int n = 60;
    stepFrames(n, dt);
    const float t = static_cast<float>(n) * dt;
    EXPECT_NEAR((walker.fallVelocity() - v0) / t, -90.0f * mult, 0.01f * 90 * mult);
    // Drop over the second: v0 t - a t^2 / 2, summed frame by frame.
    const float expectedDrop = -(v0 * t) + 0.5f * 90 * mult * t * t;
    // The 5% margin covers the frame-by-frame sum: over 60 frames it can differ from the formula
    // by a sixtieth of the t^2 term, 0.75 of 45 units at multiplier 1.
    EXPECT_NEAR(y0 - o.transform().position().y, expectedDrop, 0.05f * expectedDrop);
}

INSTANTIATE_TEST_SUITE_P(GravityMult, FallingWalkerTest, ::testing::Values(1.0f, 2.0f));

}  // namespace
