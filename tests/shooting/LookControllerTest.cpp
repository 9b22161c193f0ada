/*
 * Feeds drags, stuns, sway and camera kicks to the look controller and checks the angles after
 * each frame. A drag moves goal angles, and the view follows them by a part of the gap per frame,
 * so many tests compare the goal (rotationXtemp) with the view (rotationX). The drag set by Aim
 * stays in force over later frames until it is replaced.
 */
#include <gtest/gtest.h>

#include "ShootingKit.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "shooting/CharacterMotor.hpp"
#include "shooting/FPSController.hpp"

namespace {

class LookControllerTest : public ShootingFixture {
  protected:
    void SetUp() override {
        ef::SceneObject& rig = scene().createObject("Rig");
        motor = &rig.addComponent<CharacterMotor>();
        look = &rig.addComponent<FPSController>();
        ef::SceneObject& cam = scene().createObject("Cam", &rig);
        cam.transform().localPosition = {0, 2, 0};
        camera = &cam.addComponent<ef::Camera>();
        stepFrames(1);
    }
    // Euler angles may come back as 355 where -5 is meant; deltaAngle from 0 turns them into
    // signed values.
    float yaw() const { return ef::Math::deltaAngle(0, look->transform().eulerAngles().y); }
    float pitch() const { return ef::Math::deltaAngle(0, look->transform().eulerAngles().x); }

    CharacterMotor* motor = nullptr;
    FPSController* look = nullptr;
    ef::Camera* camera = nullptr;
};

TEST_F(LookControllerTest, DragTurnsTheViewSmoothlyAndUpIsUp) {
    look->Aim({1, 1});
    stepFrames(1);
    // Goals moved by 15 degrees; the view a third of the way.
    EXPECT_FLOAT_EQ(look->rotationXtemp, 15);
    EXPECT_NEAR(look->rotationX, 5, 1e-4f);
    EXPECT_NEAR(yaw(), 5, 1e-3f);
    EXPECT_NEAR(pitch(), -5, 1e-3f);  // a negative pitch looks up
    EXPECT_GT(camera->transform().forward().y, 0);
}

// A drag of 10 asks for 150 degrees a frame. If the goal ran on past 60, a drag back would first
// have to use up the excess before the view moved.
TEST_F(LookControllerTest, YawStopsAtTheControlSectorWithTheGoalPinned) {
    look->Aim({10, 0});
    stepFrames(10);
    EXPECT_FLOAT_EQ(look->rotationX, 60);
    EXPECT_FLOAT_EQ(look->rotationXtemp, 60);
    look->Aim({-0.1f, 0});
    stepFrames(1);
    EXPECT_LT(look->rotationX, 60);  // dragging back responds at once
    look->Aim({-10, 0});
    stepFrames(10);
    EXPECT_FLOAT_EQ(look->rotationX, -60);
}

TEST_F(LookControllerTest, PauseFreezesTheViewButNotTheGoals) {
    ef::Time::setTimeScale(0);
    look->Aim({1, 0});
    stepFrames(3);
    EXPECT_FLOAT_EQ(look->rotationX, 0);
    // Three frames of 15 degrees each were added although the time scale is 0.
    EXPECT_FLOAT_EQ(look->rotationXtemp, 45);
}

// Each frame keeps 95 percent: 10 becomes 9.5, then 9.025. The tilt is upwards, hence the negative
// pitch.
TEST_F(LookControllerTest, StunTiltsAtOnceAndDecaysByATwentieth) {
    look->Stun(10);
    stepFrames(1);
    EXPECT_NEAR(look->stunY, 9.5f, 1e-5f);
    EXPECT_NEAR(pitch(), -9.5f, 1e-3f);
    stepFrames(1);
    EXPECT_NEAR(look->stunY, 9.025f, 1e-5f);
}

// Without Noise nothing moves. With Noise but a breath value of 0, the noise itself runs while the
// sway stays 0, and it shows once breath is back. Turning Noise off clears the sway within one
// frame.
TEST_F(LookControllerTest, AimSwayOnlyWithNoiseAndScaledByBreath) {
    stepFrames(30);
    EXPECT_FLOAT_EQ(look->rotationXtemp, 0);
    look->Noise = true;
    look->breathHolderVal = look->breathHolderValtarget = 0;
    stepFrames(30);
    EXPECT_NE(look->noisedeltaX, 0);
    EXPECT_FLOAT_EQ(look->rotationXtemp, 0);
    EXPECT_FLOAT_EQ(look->rotationYtemp, 0);
    EXPECT_FLOAT_EQ(look->swayX, 0);
    look->Holdbreath(1);
    stepFrames(30);
    EXPECT_NE(look->swayX, 0);
    EXPECT_FLOAT_EQ(look->rotationXtemp, 0) << "the sway swings around the aim, it does not move it";
    look->Noise = false;
    stepFrames(1);
    EXPECT_FLOAT_EQ(look->swayX, 0);
}

TEST_F(LookControllerTest, CameraKickRollsAndEasesBack) {
    look->CameraForceRotation({0, 0, 20});
    stepFrames(1);
    const float step = ef::Time::fixedDeltaTime();
    const float roll1 = ef::Math::deltaAngle(0, camera->transform().localEulerAngles().z);
    EXPECT_GT(roll1, 0);
    EXPECT_LT(roll1, 20);
    // The offset loses three times the step per frame; with a step of 0.02, 20 would become 18.8.
    EXPECT_NEAR(look->localCameraRotationOffset.z, 20 * (1 - 3 * step), 1e-3f);
    stepSeconds(3);
    EXPECT_NEAR(ef::Math::deltaAngle(0, camera->transform().localEulerAngles().z), 0, 0.5f);
    // Standing still, the camera rests 0.3 above its rest place.
    EXPECT_NEAR(camera->transform().localPosition.y, 2.3f, 0.01f);
}

TEST_F(LookControllerTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // The first two cases wrap by one turn: -400 + 360 = -40 and 400 - 360 = 40. The next two are
    // within a turn and are cut to the limit, and 30 passes unchanged.
    for (const Case& c : {Case{-400, -360, 360, -40}, Case{400, -360, 360, 40}, Case{70, -60, 60, 60},
                          Case{-70, -60, 60, -60}, Case{30, -60, 60, 30}})
        EXPECT_FLOAT_EQ(FPSController::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

}  // namespace
