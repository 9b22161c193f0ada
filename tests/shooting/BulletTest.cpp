/*
 * Fires bullets through the physics scene and checks their flight, what they strike and what they
 * report. A template is built, fire launches a bullet from it, and frames of 0.02 seconds carry it
 * forward about 15.8 units each. The recorder keeps the reports in order of arrival, and damaged
 * lists the struck blocks in order. A spent bullet stays in the scene for a while, so tests hold a
 * Ref and check it before reading the bullet.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "ShootingKit.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"

using ef::Vector3;
using Calls = std::vector<std::string>;

namespace {

// Steps at the physics rate; one physics step per frame.
constexpr float kStep = 0.02f;

class BulletTest : public ShootingFixture {
  protected:
    // At 790 units a second, one second of flight is far more than the distance to the targets
    // used here.
    void flyFor(float seconds) { stepSeconds(seconds, kStep); }
};

TEST_F(BulletTest, StraightShotFliesAtMuzzleVelocity) {
    bulletTemplate();
    AS_Bullet& bullet = fire(*scene().findAny("Bullet"), {0, 1, 0}, {0, 0, 1});
    ef::Ref<AS_Bullet> ref(bullet);
    stepFrames(1, kStep);  // launch and the first step
    // Measured after the launch frame, so only full steps count: 25 steps of 0.02 seconds at 790
    // give 395 units.
    const float z0 = bullet.transform().position().z;
    stepFrames(25, kStep);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(glm::length(bullet.getComponent<ef::Rigidbody>()->velocity()), 790.0f, 0.01f);
    EXPECT_NEAR(bullet.transform().position().z - z0, 790.0f * 25 * kStep, 0.5f);
    // The height does not change because this template is not ballistic; a bullet under gravity
    // would have dropped.
    EXPECT_NEAR(bullet.transform().position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(bullet.transform().forward().z, 1.0f, 1e-5f);
}

TEST_F(BulletTest, TargetInLineOfFireGetsEveryReportInOrder) {
    RecordingPreset& rec = recorder();
    hud();
    block("Dragon", {0, 0, 300}, {4, 4, 4}, true);
    fire(bulletTemplate());
    flyFor(1.0f);
    EXPECT_EQ(rec.calls,
              (Calls{"Shoot", "FirstDetected", "TargetDetected", "TargetHited", "OnBulletDestroy"}));
    EXPECT_EQ(damaged(), (Calls{"Dragon"}));
}

TEST_F(BulletTest, TargetEnteringLineAfterLaunchIsNeverFirstDetected) {
    RecordingPreset& rec = recorder();
    hud();
    // Four units wide at x 40, the block covers 38 to 42 and is clear of the line of fire at
    // launch.
    ef::SceneObject& late = block("LateDragon", {40, 0, 300}, {4, 4, 4}, true);
    AS_Bullet& bullet = fire(bulletTemplate());
    stepFrames(2, kStep);
    // After two frames the bullet has flown some 30 units, so the target comes into line far ahead
    // of it. It is detected in flight, but the moment for FirstDetected has passed.
    late.transform().setPosition({0, 0, 300});
    flyFor(1.0f);
    EXPECT_EQ(rec.calls, (Calls{"Shoot", "TargetDetected", "TargetHited", "OnBulletDestroy"}));
    (void)bullet;
}

TEST_F(BulletTest, PlayerTaggedColliderIsNeverStruckNorDetected) {
    RecordingPreset& rec = recorder();
    hud();
    // Built as a target, so without the tag it would be detected and struck. The bullet has to go
    // through it and reach the wall.
    block("Player", {0, 0, 100}, {4, 4, 1}, true).tag = "Player";
    block("Wall", {0, 0, 200}, {4, 4, 1}, false);
    fire(bulletTemplate());
    flyFor(1.0f);
    EXPECT_EQ(damaged(), (Calls{"Wall"}));
    // The wall is not a target, so it takes damage without causing any detection or hit report.
    EXPECT_EQ(rec.calls, (Calls{"Shoot", "OnBulletDestroy"}));
}

TEST_F(BulletTest, TwoCollidersOnOneRayAreStruckNearestFirst) {
    // Both fall in the stretch flown in one physics step (15.8 units at 790 u/s).
    ef::SceneObject& root = scene().createObject("Target");
    block("Far", {0, 0, 104.6f}, {4, 4, 0.4f}, false, &root);  // made first: the ray meets it first
    block("Near", {0, 0, 100.6f}, {4, 4, 0.4f}, false, &root);
    AS_Bullet& bullet = fire(bulletTemplate());
    ef::Ref<AS_Bullet> ref(bullet);
    int spentAtStep = -1;
    // Steps one frame at a time and stops at the frame that spends the bullet, so the hit count
    // below belongs to that single step. Twenty steps reach about 316 units, well past both
    // blocks.
    for (int i = 0; i < 20 && spentAtStep < 0; ++i) {
        stepFrames(1, kStep);
        if (ref && bullet.destroyed) spentAtStep = i;
    }
    ASSERT_GE(spentAtStep, 0);
    EXPECT_EQ(bullet.hitcount, 2);  // spent by the first, the second is still processed
    EXPECT_EQ(damaged(), (Calls{"Near", "Far"}));
}

TEST_F(BulletTest, HitBehindTheShooterIsNoImpact) {
    // The first running ray covers the two units behind the muzzle.
    block("Behind", {0, 0, -1}, {4, 4, 0.5f}, false);
    AS_Bullet& bullet = fire(bulletTemplate());
    ef::Ref<AS_Bullet> ref(bullet);
    // The block spans z -1.25 to -0.75, inside the stretch behind the muzzle. Five steps give the
    // ray every chance to report it, and the bullet must still come out unspent.
    stepFrames(5, kStep);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(damaged().empty());
    EXPECT_FALSE(bullet.destroyed);
    EXPECT_EQ(bullet.hitcount, 0);
}

TEST_F(BulletTest, PassingThroughIsSpentOnSceneTag) {
    ef::SceneObject& tmpl = bulletTemplate();
    // Lets the bullet fly on after an ordinary hit. The "scene" tag on the house stops it all the
    // same.
    tmpl.getComponent<AS_Bullet>()->DestroyWhenHit = false;
    block("First", {0, 0, 100}, {4, 4, 1}, false);
    block("House", {0, 0, 160}, {4, 4, 1}, false).tag = "scene";
    block("Beyond", {0, 0, 220}, {4, 4, 1}, false);
    AS_Bullet& bullet = fire(tmpl);
    ef::Ref<AS_Bullet> ref(bullet);
    // Long enough for about 316 units, so the block at 220 is spared because the bullet was spent,
    // not because time ran out.
    flyFor(0.4f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(bullet.destroyed);
    EXPECT_EQ(damaged(), (Calls{"First", "House"}));
}

TEST_F(BulletTest, LayerMasksOfImpactAndDetectionRays) {
    RecordingPreset& rec = recorder();
    hud();
    // Layer 2: looked through by every ray. Layer 26: seen by detection, never struck.
    block("Ghost", {0, 0, 150}, {4, 4, 1}, true).layer = 2;
    block("Veil", {0, 0, 200}, {4, 4, 1}, true).layer = 26;
    block("Wall", {0, 0, 260}, {4, 4, 1}, false);
    fire(bulletTemplate());
    flyFor(1.0f);
    // The ghost is nearer and also a target, so the veil coming first shows that detection looks
    // through layer 2.
    EXPECT_EQ(rec.receivers.front(), "Veil");
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "FirstDetected"), 1);
    EXPECT_EQ(damaged(), (Calls{"Wall"}));
    // This is the complement of 738197524, the sum of bits 2, 4, 26, 27 and 29. Those layers are
    // left out of the mask, among them the two used above.
    EXPECT_EQ(AS_Bullet::ignoreWalkThru, -738197525);
}

TEST_F(BulletTest, BallisticShotPredictsItsPathAndHomesOnTheTarget) {
    RecordingPreset& rec = recorder();
    hud();
    // Aimed level at a target 400 units away: gravity drops the bullet about 1.3 units.
    block("Dragon", {0, -1.3f, 400}, {2, 2, 2}, true);
    // The flight takes 400 / 790, about 0.51 seconds, and half of 9.81 times 0.51 squared is about
    // 1.3, the height by which the target was lowered.
    AS_Bullet& bullet = fire(bulletTemplate(true));
    stepFrames(1, kStep);
    EXPECT_TRUE(bullet.showBlood);
    // Locked after a single frame, while the bullet is still near the muzzle, so the target comes
    // from the predicted path and not from contact.
    ASSERT_TRUE(bullet.targetLocked);
    EXPECT_EQ(bullet.targetLocked->name, "Dragon");
    flyFor(1.0f);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[1], "FirstDetected");
    EXPECT_EQ(damaged(), (Calls{"Dragon"}));
}

TEST_F(BulletTest, SpentBulletIsRemovedAfterDestroyDuration) {
    block("Wall", {0, 0, 100}, {4, 4, 1}, false);
    AS_Bullet& bullet = fire(bulletTemplate());
    ef::Ref<AS_Bullet> ref(bullet);
    // The wall is reached after about 0.13 seconds, so here the bullet is spent but not yet
    // removed. The two seconds that follow outlast its remaining time.
    flyFor(0.3f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(bullet.destroyed);
    flyFor(2.0f);
    EXPECT_FALSE(ref);
}

}  // namespace
