/*
 * Checks how a shot is scored from the reports sent to the preset, with no physics involved. A
 * strike has an effect only when FirstDetected came earlier in the same shot; otherwise it is
 * logged as a miss and the dragon is left alone. The tag on the target's root then decides the
 * outcome: a flying dragon dies, an attack dragon loses life, and other tags give a hit without
 * points. The preset also drives the camera and the time scale, so those are checked too.
 */
#include "dragons/DragonStates.hpp"
#include "dragons/DragonTestKit.hpp"
#include "platform/render/Camera.hpp"
#include "shooting/AP_BulletFollowPreset.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/Hit_Body.hpp"
#include "shooting/Hit_Head.hpp"

namespace {

// The preset fed by hand the reports a bullet makes, against dragons with a body and a head.
class BulletFollowPresetTest : public DragonFixture {
  protected:
    // Camera and preset must know each other: the preset reaches the camera through ActionCam, and
    // the camera lists the preset in ActionPresets. The closing frame lets the new components
    // start before the first report arrives.
    BulletFollowPresetTest() {
        ui = &makeUi();
        ef::SceneObject& spawnObj = scene().createObject("Spawner");
        spawn = &spawnObj.addComponent<DragonSpawn>();
        ef::SceneObject& camObj = scene().createObject("BulletTimeCamera");
        camObj.addComponent<ef::Camera>();
        cam = &camObj.addComponent<AS_ActionCamera>();
        preset = &camObj.addComponent<AP_BulletFollowPreset>();
        preset->ActionCam = *cam;
        cam->ActionPresets = {*preset};
        // A bullet that never flies: its reports are made by the test.
        ef::SceneObject& b = scene().createTemplate("Bullet");
        // Same height as the targets at {0, 2, 200}, so the reported points describe a level shot
        // along z.
        b.transform().setPosition({0, 2, 0});
        bullet = &b.addComponent<AS_Bullet>();
        stepFrames(1);
    }

    // Body and head are separate receivers under one root. The tag and the dragon component sit on
    // the root, so a strike on either part has to be traced up to it.
    struct Target {
        ef::SceneObject* root;
        AS_BulletHiter* body;
        AS_BulletHiter* head;
    };
    // The tag picks the component: "Dragon" gets DragonMoving, "Attack" gets AttackDragon, and
    // other tags get only the animator. The life value is used for "Attack" alone.
    Target target(const std::string& tag, int life = 75) {
        ef::SceneObject& root = scene().createObject("Target" + tag);
        root.tag = tag;
        root.addComponent<ef::Animator>();
        root.transform().setPosition({0, 2, 200});
        if (tag == "Dragon") root.addComponent<DragonMoving>();
        if (tag == "Attack") root.addComponent<AttackDragon>().dragonLife = life;
        ef::SceneObject& body = scene().createObject("Body", &root);
        ef::SceneObject& head = scene().createObject("Head", &root);
        Target t{&root, &body.addComponent<Hit_Body>(), &head.addComponent<Hit_Head>()};
        stepFrames(1);  // the dragons take their animators as they start
        return t;
    }
    // One shot: launch, optionally seen at launch, then struck on each of `struck`.
    void shoot(bool seenAtLaunch, const Target& t, std::initializer_list<AS_BulletHiter*> struck) {
        preset->Shoot(bullet->object());
        if (seenAtLaunch) preset->FirstDetected(*bullet, *t.body, {0, 2, 199});
        // Sent even when the target was not seen at launch. This report must not stand in for
        // FirstDetected.
        preset->TargetDetected(*bullet, *t.body, {0, 2, 199});
        for (AS_BulletHiter* r : struck) preset->TargetHited(*bullet, *r, {0, 2, 199});
    }

    GameUI* ui = nullptr;
    DragonSpawn* spawn = nullptr;
    AS_ActionCamera* cam = nullptr;
    AP_BulletFollowPreset* preset = nullptr;
    AS_Bullet* bullet = nullptr;
};

TEST_F(BulletFollowPresetTest, AFlyingDragonSeenAtLaunchDiesScoresTenAndCountsOnceForTwoColliders) {
    Target t = target("Dragon");
    // Head and body are struck by the same shot, yet the second strike adds neither points nor
    // another dragon to the count.
    shoot(true, t, {t.head, t.body});
    EXPECT_TRUE(ui->hitted);
    EXPECT_EQ(ui->score, 10);
    EXPECT_EQ(spawn->dragonCount, 1);
    EXPECT_TRUE(t.root->getComponent<DragonMoving>()->dying());
    EXPECT_EQ(state(*t.root), DragonStates::Death);
    // Other tags score nothing, so the new tag keeps later shots from scoring on a dragon that is
    // already dying.
    EXPECT_EQ(t.root->tag, "Untagged");
    EXPECT_EQ(ef::Time::timeScale(), 0.7f) << "time runs at 0.7 after a scoring hit";
}

TEST_F(BulletFollowPresetTest, AnAttackDragonIsWoundedOnceAndCannotBeScoredAgain) {
    Target t = target("Attack", 75);
    shoot(true, t, {t.body});
    auto* a = t.root->getComponent<AttackDragon>();
    // One strike takes 25 life, so 75 becomes 50, and a wound is worth 20 points.
    EXPECT_EQ(a->dragonLife, 50);
    EXPECT_EQ(ui->score, 20);
    EXPECT_EQ(state(*t.root), DragonStates::Hit);
    // Cleared by hand so that a true value further down can only come from the second shot.
    ui->hitted = false;
    shoot(true, t, {t.body});
    EXPECT_EQ(a->dragonLife, 50);
    EXPECT_EQ(ui->score, 20);
    EXPECT_TRUE(ui->hitted) << "still a hit, without damage or points";
    EXPECT_EQ(spawn->dragonCount, 0) << "attack dragons are not counted toward a wave";
}

TEST_F(BulletFollowPresetTest, AnAttackDragonWithTwentyFiveLifeDiesAtOneHit) {
    // A strike takes 25, which leaves 0, so the dragon goes straight to Death instead of Hit. The
    // points are the same 20 as for a wound.
    Target t = target("Attack", 25);
    shoot(true, t, {t.head});
    EXPECT_EQ(state(*t.root), DragonStates::Death);
    EXPECT_EQ(ui->score, 20);
}

TEST_F(BulletFollowPresetTest, AnyOtherTagIsAHitWithoutEffect) {
    Target t = target("scene");
    shoot(true, t, {t.body});
    EXPECT_TRUE(ui->hitted);
    EXPECT_EQ(ui->score, 0);
}

TEST_F(BulletFollowPresetTest, ATargetNotSeenAtLaunchIsStruckButTheShotIsAMiss) {
    Target t = target("Dragon");
    shoot(false, t, {t.body});
    EXPECT_FALSE(ui->hitted);
    EXPECT_EQ(ui->score, 0);
    EXPECT_EQ(spawn->dragonCount, 0);
    // A miss leaves the dragon alive with its tag unchanged, so a later shot can still score on
    // it.
    EXPECT_FALSE(t.root->getComponent<DragonMoving>()->dying());
    EXPECT_EQ(t.root->tag, "Dragon");
    EXPECT_EQ(countLog("Missed"), 1);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

TEST_F(BulletFollowPresetTest, ShotSeeingOneDragonAndStrikingAnotherCountsOnTheStruckOne) {
    Target seen = target("Dragon");
    Target struck = target("Dragon");
    preset->Shoot(bullet->object());
    // Being seen at launch belongs to the shot, not to one dragon. The first dragon makes the shot
    // count, and the second, which was struck, takes the damage.
    preset->FirstDetected(*bullet, *seen.body, {0, 2, 199});
    preset->TargetHited(*bullet, *struck.body, {0, 2, 199});
    EXPECT_TRUE(struck.root->getComponent<DragonMoving>()->dying());
    EXPECT_FALSE(seen.root->getComponent<DragonMoving>()->dying());
    EXPECT_EQ(ui->score, 10);
}

TEST_F(BulletFollowPresetTest, WithoutABulletTimeCameraEveryShotIsAMiss) {
    // Without a camera FirstDetected leaves the detected flag false, so the strike that follows is
    // handled as a miss.
    preset->ActionCam = nullptr;
    Target t = target("Dragon");
    shoot(true, t, {t.body});
    EXPECT_FALSE(preset->detected);
    EXPECT_FALSE(ui->hitted);
    EXPECT_EQ(ui->score, 0);
}

TEST_F(BulletFollowPresetTest, LaunchDetectionStartsBulletTimeAtHalfSpeedOnce) {
    Target a = target("Dragon");
    Target b = target("Dragon");
    preset->Shoot(bullet->object());
    EXPECT_FALSE(preset->detected);
    EXPECT_EQ(cam->FOVTarget, 20);
    preset->FirstDetected(*bullet, *a.body, {0, 2, 199});
    EXPECT_TRUE(preset->detected);
    EXPECT_TRUE(cam->InAction);
    // No frame has run since the report, so the scale is set at once instead of being eased.
    EXPECT_EQ(ef::Time::timeScale(), 0.5f);
    EXPECT_EQ(cam->ObjectLookAtRoot.get(), a.root);
    preset->FirstDetected(*bullet, *b.body, {0, 2, 250});  // a second dragon on the same ray
    // The later report moves the camera's attention to the second dragon but does not slow time
    // again: the scale stays 0.5.
    EXPECT_EQ(cam->ObjectLookAtRoot.get(), b.root);
    EXPECT_EQ(ef::Time::timeScale(), 0.5f);
}

}  // namespace
