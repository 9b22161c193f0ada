/*
 * Steps a bullet-time camera frame by frame and checks what it does to the game around it: it
 * slows the global clock, switches other cameras off and back on, and keeps its own position clear
 * of walls and ground. Tests set a goal with Slowmotion, ActionBullet or SetPosition, run some
 * frames, then read the camera's fields and ef::Time. The last two tests cover how an action ends
 * when the bullet misses. Step lengths are real seconds, which matters wherever the time scale is
 * below 1.
 */
#include <gtest/gtest.h>

#include "ShootingKit.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"

namespace {

class ActionCameraTest : public ShootingFixture {
  protected:
    // Camera and listener are switched together, since a takeover has to silence a camera as well
    // as hide it.
    ef::Camera& sceneCamera(const std::string& name, bool enabled) {
        ef::SceneObject& o = scene().createObject(name);
        auto& c = o.addComponent<ef::Camera>();
        o.addComponent<ef::AudioListener>().setEnabled(enabled);
        c.setEnabled(enabled);
        return c;
    }
    // Compares whole lines, not parts of them. Lines from earlier in a test still count until the
    // log is cleared.
    static bool logged(const std::string& line) {
        for (const auto& l : ef::Log::recent())
            if (l == line) return true;
        return false;
    }
};

TEST_F(ActionCameraTest, TimeScaleEasesHalfWayEachFrameAndPhysicsStepFollows) {
    AS_ActionCamera& cam = bulletTimeCamera();
    const float step = cam.initialFixedTimeStep;
    EXPECT_FLOAT_EQ(step, ef::Time::kDefaultFixedDelta);
    cam.Slowmotion(0.05f, 0.5f);
    // Each frame covers half of what is left to the goal of 0.05: 1 goes to 0.525, then 0.2875,
    // then 0.16875.
    for (float expected : {0.525f, 0.2875f, 0.16875f}) {
        stepFrames(1);
        EXPECT_NEAR(ef::Time::timeScale(), expected, 1e-5f);
        // The physics step shrinks by the same factor as the clock, so the number of physics steps
        // per real second stays the same in slow motion.
        EXPECT_NEAR(ef::Time::fixedDeltaTime(), step * expected, 1e-7f);
    }
    stepFrames(10);
    // After 13 frames the gap is 0.95 / 8192, about 0.0001, well inside the tolerance.
    EXPECT_NEAR(ef::Time::timeScale(), 0.05f, 1e-3f);
    // The hold counts real seconds; then the scale heads back to 1.
    stepSeconds(0.5f);
    // The flag stays true while a goal is held and drops when the hold of 0.5 seconds has run out.
    EXPECT_FALSE(cam.timeSetByASK);
    EXPECT_NEAR(ef::Time::timeScale(), 1.0f, 1e-3f);
    EXPECT_NEAR(ef::Time::fixedDeltaTime(), step, 1e-5f);
}

// A held goal does not lift a pause; the easing and the hold take up where they were on resume.
TEST_F(ActionCameraTest, PauseHoldsTheClockAtZeroWhateverGoalIsHeld) {
    AS_ActionCamera& cam = bulletTimeCamera();
    cam.Slowmotion(0.05f, 1);
    stepFrames(1);
    EXPECT_NEAR(ef::Time::timeScale(), 0.525f, 1e-5f);
    GameManager::instance->pauseButtonClicked();
    // Given during the pause, this goal replaces the earlier one but must leave the clock at zero.
    // On resume the scale is 0.5 at once, with no easing.
    cam.SlowmotionNow(0.5f, 1);
    stepSeconds(3);  // longer than the hold
    EXPECT_FLOAT_EQ(ef::Time::timeScale(), 0.0f);
    EXPECT_TRUE(cam.timeSetByASK);
    GameManager::instance->resumeButtonĆlicked();
    EXPECT_FLOAT_EQ(ef::Time::timeScale(), 0.5f);
    EXPECT_NEAR(ef::Time::fixedDeltaTime(), 0.5f * cam.initialFixedTimeStep, 1e-7f);
    stepSeconds(0.5f);
    EXPECT_TRUE(cam.timeSetByASK);  // the paused seconds did not count toward the hold
    // Now 1.1 seconds have run since the resume, more than the hold of 1 second.
    stepSeconds(0.6f);
    EXPECT_FALSE(cam.timeSetByASK);
}

TEST_F(ActionCameraTest, TakingOverAndRestoringCameras) {
    AS_ActionCamera& cam = bulletTimeCamera();
    ef::Camera& main = sceneCamera("Main", true);
    ef::Camera& spare = sceneCamera("Spare", false);
    auto* own = cam.getComponent<ef::Camera>();
    // Set to something other than zero so that the reset by ClearTarget can be seen below.
    cam.LookAtOffset = {0, 1, 0};
    cam.ActionBullet(5);
    EXPECT_TRUE(cam.InAction);
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(main.enabled());
    EXPECT_FALSE(main.getComponent<ef::AudioListener>()->enabled());
    main.setEnabled(true);  // switched off again in every tick of the action
    stepFrames(1);
    EXPECT_FALSE(main.enabled());

    cam.ClearTarget();
    EXPECT_TRUE(main.enabled());
    EXPECT_TRUE(main.getComponent<ef::AudioListener>()->enabled());
    // Restoring gives each camera its former state. This one was off before the action, so it must
    // not come on.
    EXPECT_FALSE(spare.enabled());
    EXPECT_FALSE(own->enabled());
    EXPECT_EQ(cam.LookAtOffset, ef::Vector3(0));
    EXPECT_FALSE(cam.InAction);
}

TEST_F(ActionCameraTest, CameraCountChangedDuringActionRestoresNothing) {
    AS_ActionCamera& cam = bulletTimeCamera();
    ef::Camera& main = sceneCamera("Main", true);
    cam.ActionBullet(5);
    // Changes the number of cameras between takeover and restore, so ClearTarget leaves them as
    // they are: the main camera off, the action camera on. No frame runs in between, so the new
    // camera has not been switched off either.
    ef::Camera& late = sceneCamera("Late", true);
    cam.ClearTarget();
    EXPECT_FALSE(main.enabled());
    EXPECT_TRUE(late.enabled());
    EXPECT_TRUE(cam.getComponent<ef::Camera>()->enabled());
}

TEST_F(ActionCameraTest, RunTimeOverClearsTheActionInRealSeconds) {
    AS_ActionCamera& cam = bulletTimeCamera();
    ef::Camera& main = sceneCamera("Main", true);
    cam.ActionBullet(1);
    // At this scale one real second is only 0.05 seconds of game time. An action timed by the game
    // clock would still be running after the 1.1 seconds stepped below.
    cam.TimeSetNow(0.05f);
    stepSeconds(0.9f);
    EXPECT_TRUE(cam.InAction);
    stepSeconds(0.2f);
    EXPECT_FALSE(cam.InAction);
    EXPECT_TRUE(main.enabled());
}

TEST_F(ActionCameraTest, DefaultDampingJumpsToTheGoalEachPhysicsStep) {
    AS_ActionCamera& cam = bulletTimeCamera();
    cam.SetPosition({5, 6, 7}, true);
    // The call alone does not put the camera at the goal. The frames that follow do, and with the
    // default damping they cover the whole distance instead of a part of it.
    EXPECT_NE(cam.transform().position(), ef::Vector3(5, 6, 7));
    stepFrames(2);
    EXPECT_NEAR(ef::Math::distance(cam.transform().position(), {5, 6, 7}), 0.0f, 1e-4f);
}

TEST_F(ActionCameraTest, StopsBehindAWallButNotBehindATarget) {
    AS_ActionCamera& cam = bulletTimeCamera();
    cam.ActionBullet(10);
    cam.Length = 10;
    cam.LengthMult = 1;
    cam.SetLookAtPosition({0, 0, 0});
    cam.SetPosition({0, 0, -10}, false);
    cam.transform().lookAt({0, 0, 0});
    // The slab is centred at z -4 and 0.5 thick, so the face towards the look-at point is at
    // -3.75, and the camera at -10 starts behind it.
    block("Wall", {0, 0, -4}, {4, 4, 0.5f}, false);
    stepFrames(1);
    EXPECT_TRUE(cam.onWallCollision);
    // On this side of the wall's face (3.75 off), with room for the lens's near plane.
    const float nearPlane = cam.object().getComponent<ef::Camera>()->nearClip;
    EXPECT_LT(cam.lengthCast, 3.75f - nearPlane);
    EXPECT_GT(cam.lengthCast, 2.5f);
    stepFrames(1);
    // The look-at point is the origin and the camera lies on the negative z axis, so its z is
    // minus the shortened length.
    EXPECT_NEAR(cam.transform().position().z, -cam.lengthCast, 0.05f);
}

// A follow goal that sinks into the ground (a ray starting inside the ground's slab would not
// see it) is lifted out, and never pressed down onto a ground far below.
TEST_F(ActionCameraTest, KeepsAboveTheGroundItWouldSinkInto) {
    struct Case {
        float cameraY, groundTop, lowest;
    };
    // The first height lies inside the slab and the second just above it; both must end at least 1
    // unit above the ground. The third is already high enough and must not come down.
    for (const Case c : {Case{-0.5f, 0, 1}, Case{0.5f, 0, 1}, Case{20, 0, 20}}) {
        SCOPED_TRACE(c.cameraY);
        AS_ActionCamera& cam = bulletTimeCamera();
        cam.ActionBullet(10);
        cam.SetLookAtPosition({0, c.cameraY, 30});
        cam.SetPosition({0, c.cameraY, 0}, false);
        cam.cameraPosition = {0, c.cameraY, 0};
        // The block is 4 units high, so a centre 2 below groundTop puts its upper face exactly
        // there.
        block("Ground", {0, c.groundTop - 2, 0}, {60, 4, 60}, false);
        stepFrames(1);
        EXPECT_GE(cam.cameraPosition.y, c.lowest - 1e-3f);
    }
}

TEST_F(ActionCameraTest, NearMissEndsBulletTimeOnceTheBulletHasPassed) {
    RecordingPreset& rec = recorder();
    hud();
    ef::SceneObject& dragon = block("Dragon", {0, 0, 300}, {4, 4, 4}, true);
    AS_Bullet& bullet = fire(bulletTemplate());
    ef::Ref<AS_Bullet> ref(bullet);
    stepFrames(1, 0.02f);
    ASSERT_EQ(rec.calls.back(), "FirstDetected");
    // Only the collider goes. The dragon object stays in place, so the bullet can fly past it
    // without a hit.
    dragon.getComponent<ef::BoxCollider>()->setEnabled(false);  // dodged
    ASSERT_TRUE(stepUntil([&] { return rec.calls.back() == "OnBulletDestroy"; }, 1, 0.02f));
    EXPECT_TRUE(ref);  // bullet time ends before the bullet is removed
    // The dragon stands at z 300, so this shows that the end came after the bullet had passed it.
    EXPECT_GT(bullet.transform().position().z, 300);
    EXPECT_TRUE(logged("Onbullet Destroy Passed"));
}

TEST_F(ActionCameraTest, MissIsResolvedWhenTheBulletIsGoneAndTheDragonLives) {
    AS_ActionCamera& cam = bulletTimeCamera();
    ef::SceneObject& dragon = scene().createObject("Dragon");
    dragon.tag = "Dragon";
    cam.ActionBullet(10);
    // No bullet is fired here. To the camera this looks like a shot whose bullet is already gone
    // while the dragon still carries its tag, which is how a miss is recognised.
    cam.ObjectLookAtRoot = dragon;
    cam.TimeSetNow(0.05f);
    stepFrames(1);
    EXPECT_TRUE(logged("Yes is Resolved"));
    EXPECT_FALSE(cam.InAction);
    // This is the goal, not the current scale, so it can be compared exactly without waiting for
    // the easing.
    EXPECT_FLOAT_EQ(cam.timeScaleTarget, 1);
    // Without this the line logged by the first half would still be found by the check below.
    ef::Log::clearRecent();
    dragon.tag = "Untagged";  // a scoring hit re-tags the root: nothing to resolve
    cam.ActionBullet(10);
    cam.ObjectLookAtRoot = dragon;
    stepFrames(1);
    EXPECT_FALSE(logged("Yes is Resolved"));
    EXPECT_TRUE(cam.InAction);
}

}  // namespace
