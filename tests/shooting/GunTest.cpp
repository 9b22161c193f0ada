/*
 * Fires, reloads and zooms one rifle in a live scene by stepping frames and watching the gun's
 * public state. SetUp builds a player with a child camera and a rifle under that camera, lets
 * everything start, then notes the lives. Tests act through the handler and wait for a state,
 * since a shot passes through Cooldown and BoltCycle before the gun is Ready again. A shot that
 * hit nothing costs a life when it ends, so the drop in lives counts finished shots.
 */
#include <gtest/gtest.h>

#include "ShootingKit.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "shooting/CharacterMotor.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"
#include "shooting/GunHanddle.hpp"

namespace {

class GunTest : public ShootingFixture {
  protected:
    void SetUp() override {
        // Has to come first: hud() in this class hides the fixture's version that creates the HUD,
        // and just dereferences GameUI::instance, which is set by this call.
        matchController();
        ef::SceneObject& player = scene().createObject("Player");
        player.addComponent<CharacterMotor>();
        look = &player.addComponent<FPSController>();
        handler = &player.addComponent<GunHanddle>();
        ef::SceneObject& camObject = scene().createObject("Cam", &player);
        camera = &camObject.addComponent<ef::Camera>();
        handler->FPScamera = camera;
        ef::SceneObject& rifle = scene().createObject("Rifle", &camObject);
        auto& clips = rifle.addComponent<ef::ClipPlayer>();
        clips.addClip(ef::AnimationClip::make("Idle", 1.0f, true));
        clips.addClip(ef::AnimationClip::make("Shoot", 0.2f));
        clips.addClip(ef::AnimationClip::make("Bolt", 0.5f));
        clips.addClip(ef::AnimationClip::make("Reload", 0.5f));
        rifle.addComponent<ef::AudioSource>();
        gun = &rifle.addComponent<Gun>();
        // Three steps, so the valid values of IndexZoom are 0 to 2.
        gun->ZoomFOVLists = {20, 10, 5};
        zoomLens = &scene().createObject("ScopeLens");
        zoomLens->setActive(false);
        gun->zoomLence = zoomLens;
        stepSeconds(0.3f);  // started; past the first FireRate
        lives0 = hud().totalLifes;
    }

    // Needs both conditions: firing empties the chamber, and the bolt must have put a new
    // cartridge in it before the next shot counts as possible.
    bool shotOver() const { return gun->gunState == Gun::Ready && gun->AmmoIn == 1; }
    // Waits for the bolt to close the shot.
    void finishShot() {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // later checks still run after a timeout.
        ASSERT_TRUE(stepUntil([&] { return shotOver(); }, 10));
    }
    int shotEnds() const { return lives0 - hud().totalLifes; }
    GameUI& hud() const { return *GameUI::instance; }

    FPSController* look = nullptr;
    GunHanddle* handler = nullptr;
    ef::Camera* camera = nullptr;
    Gun* gun = nullptr;
    ef::SceneObject* zoomLens = nullptr;
    int lives0 = 0;
};

TEST_F(GunTest, HandlerGivesTheGunItsCameraAndActivatesIt) {
    EXPECT_EQ(handler->CurrentGun.get(), gun);
    EXPECT_EQ(gun->NormalCamera.get(), camera);
    EXPECT_EQ(gun->FPSmotor.get(), look);
    EXPECT_TRUE(gun->Active);
    handler->SwitchGun(3);  // out of range: every gun stays inactive
    EXPECT_FALSE(gun->Active);
    EXPECT_FALSE(gun->object().activeSelf());
}

// The gun starts with 30 in the magazine and one in the chamber. The bolt, not the shot, takes
// from the magazine, so after 30 shots Clip is 0 with the last cartridge chambered. Shot 31 then
// goes into the reload.
TEST_F(GunTest, ThirtyFirstShotReloadsAndEveryCartridgeEndsItsShot) {
    for (int shot = 1; shot <= 30; ++shot) {
        handler->Shoot();
        ASSERT_EQ(gun->gunState, Gun::Cooldown) << "shot " << shot;
        finishShot();
    }
    EXPECT_EQ(gun->Clip, 0);
    // Set by hand so that the check below can see the shot lower the scope.
    gun->Zooming = true;
    handler->Shoot();
    EXPECT_EQ(gun->gunState, Gun::ReloadStart);
    EXPECT_FALSE(gun->Zooming);
    ASSERT_TRUE(stepUntil([&] { return gun->gunState == Gun::Reloading; }, 1));
    ASSERT_TRUE(stepUntil([&] { return gun->gunState != Gun::Reloading; }, 2));
    EXPECT_EQ(gun->Clip, 30);
    EXPECT_EQ(gun->AmmoIn, 0);  // the bolt still has to chamber
    finishShot();
    // The bolt moved one of the 30 new cartridges into the chamber, which leaves 29.
    EXPECT_EQ(gun->Clip, 29);
    // Thirty plain shots and the one that ended through the reload: the reload neither skips a
    // life nor takes a second one.
    EXPECT_EQ(shotEnds(), 31);
}

TEST_F(GunTest, ShotEndUnlocksHudThenChecksLivesThenTheAttackWave) {
    auto& spawn = scene().createObject("DragonSpawn").addComponent<DragonSpawn>();
    stepFrames(1);
    // One life left makes this shot's end log the line that the sink below waits for.
    hud().totalLifes = 1;
    spawn.dragonCount = 3;  // the third kill: this shot's end may start an attack wave
    GameManager& gm = *GameManager::instance;
    gm.bulletMovement();
    // When the life check reports the last life gone, the HUD is unlocked already and the
    // spawner has not been asked yet.
    bool checked = false, unlockedBefore = false, waveAfter = false;
    // The sink samples the state at the moment of the log line, which proves the order of the
    // steps. It holds references to locals, so it has to be cleared before the test returns.
    ef::Log::setSink([&](std::string_view line) {
        if (line != "Lifes Over..") return;
        checked = true;
        unlockedBefore = !gm.bulletMoving;
        waveAfter = spawn.dragonCount == 3;
    });
    handler->Shoot();
    finishShot();
    ef::Log::setSink({});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(unlockedBefore);
    EXPECT_TRUE(waveAfter);
    // The count going from 3 to 0 is the trace that the spawner was asked.
    EXPECT_EQ(spawn.dragonCount, 0);  // asked once the life was counted
    EXPECT_EQ(hud().totalLifes, 0);
}

// The flag is raised after firing, as a bullet in flight would do it. The end of the shot clears
// it, hides the text and leaves the lives alone.
TEST_F(GunTest, HitFlagIsConsumedInsteadOfALife) {
    hud().shootText = scene().createObject("shootText");
    handler->Shoot();
    hud().hitted = true;
    hud().shootText->setActive(true);
    finishShot();
    EXPECT_FALSE(hud().hitted);
    EXPECT_EQ(shotEnds(), 0);
    EXPECT_FALSE(hud().shootText->activeSelf());
}

// Counts the preset's "Shoot" notes, one for each bullet fired. The count has to stay at 1 through
// a press in the same frame, in Cooldown, in BoltCycle, too early in Ready and during the reload.
TEST_F(GunTest, ShotsInsideFireRateOrOutsideReadyFireOnce) {
    RecordingPreset& rec = recorder();
    ef::SceneObject& bullets = bulletTemplate();
    gun->Bullets = bullets;
    auto bulletsFired = [&] { return std::count(rec.calls.begin(), rec.calls.end(), "Shoot"); };

    handler->Shoot();
    handler->Shoot();  // same frame
    EXPECT_EQ(bulletsFired(), 1);
    for (int state : {Gun::Cooldown, Gun::BoltCycle}) {
        ASSERT_TRUE(stepUntil([&] { return gun->gunState == state; }, 3));
        handler->Shoot();
        EXPECT_EQ(bulletsFired(), 1) << "state " << state;
    }
    finishShot();
    gun->FireRate = 60;  // Ready again, but too soon after the last shot
    handler->Shoot();
    EXPECT_EQ(bulletsFired(), 1);
    EXPECT_EQ(shotEnds(), 1);

    // With no waiting time left, the refusal below can come from the reload state alone.
    gun->FireRate = 0;
    handler->Reload();
    ASSERT_TRUE(stepUntil([&] { return gun->gunState == Gun::Reloading; }, 1));
    handler->Shoot();
    EXPECT_EQ(bulletsFired(), 1);
}

TEST_F(GunTest, PressingFireWhileZoomedLowersTheScopeEvenWhenRefused) {
    handler->Shoot();
    gun->Zooming = true;
    handler->Shoot();  // in cooldown
    EXPECT_FALSE(gun->Zooming);
    EXPECT_EQ(gun->gunState, Gun::Cooldown);
}

// The refused reload leaves the magazine at 30. After the bolt it holds 29 with one chambered, and
// the accepted reload drops both to 0 at once, before the new magazine is in.
TEST_F(GunTest, ReloadOnlyFromReadyAndItEmptiesChamberAndMagazine) {
    handler->Shoot();
    handler->Reload();
    EXPECT_EQ(gun->gunState, Gun::Cooldown);
    EXPECT_EQ(gun->Clip, 30);
    finishShot();
    handler->Reload();
    EXPECT_EQ(gun->gunState, Gun::ReloadStart);
    EXPECT_EQ(gun->AmmoIn, 0);
    EXPECT_EQ(gun->Clip, 0);
}

// With three steps, three presses up give 1, 2, 2. Raising the scope also moves on one step, from
// 1 to 2, and lowering it moves on again, from the last step back to 0. An empty list keeps the
// index at 0.
TEST_F(GunTest, ZoomStepsStopAtTheEndsAndToggleWraps) {
    handler->ZoomAdjust(-1);
    EXPECT_EQ(gun->IndexZoom, 0);
    handler->ZoomAdjust(1);
    handler->ZoomAdjust(1);
    handler->ZoomAdjust(1);
    EXPECT_EQ(gun->IndexZoom, 2);
    EXPECT_FALSE(gun->Zooming);  // steps never raise the scope
    gun->IndexZoom = 1;
    handler->ZoomToggle();
    EXPECT_TRUE(gun->Zooming);
    EXPECT_EQ(gun->IndexZoom, 2);
    handler->ZoomToggle();
    EXPECT_FALSE(gun->Zooming);
    EXPECT_EQ(gun->IndexZoom, 0);
    gun->ZoomFOVLists.clear();
    handler->ZoomAdjust(1);
    EXPECT_EQ(gun->IndexZoom, 0);
}

// Each frame covers a tenth of the remaining gap to entry 1 of the list, which is 10: the view
// goes from 60 to 55, then to 50.5.
TEST_F(GunTest, ScopeApproachesItsFieldOfViewATenthPerFrame) {
    gun->IndexZoom = 1;
    gun->Zooming = true;
    stepFrames(1);
    EXPECT_TRUE(zoomLens->activeSelf());
    EXPECT_NEAR(camera->fieldOfView, 60 + (10 - 60) / 10.0f, 1e-4f);
    EXPECT_NEAR(gun->MouseSensitiveZoom, 1.0f * 0.16f / 10 * 10, 1e-6f);
    stepFrames(1);
    EXPECT_NEAR(camera->fieldOfView, 55 + (10 - 55) / 10.0f, 1e-4f);
    EXPECT_TRUE(look->Noise);
    EXPECT_FLOAT_EQ(look->sensitivityXMult, gun->MouseSensitiveZoom);
    gun->Zooming = false;
    stepFrames(1);
    EXPECT_FALSE(zoomLens->activeSelf());
    EXPECT_FALSE(look->Noise);
    EXPECT_FLOAT_EQ(look->sensitivityYMult, gun->MouseSensitive);
}

// The pitch is the time scale with a floor of 0.5, so 0.2 gives 0.5 while 0.7 passes unchanged.
TEST_F(GunTest, GunPitchFollowsTimeScaleButNeverBelowHalf) {
    auto* source = gun->getComponent<ef::AudioSource>();
    for (auto [scale, pitch] : {std::pair{0.2f, 0.5f}, {0.7f, 0.7f}, {1.0f, 1.0f}}) {
        ef::Time::setTimeScale(scale);
        stepFrames(1);
        EXPECT_FLOAT_EQ(source->pitch, pitch) << "time scale " << scale;
    }
}

// No frame is stepped, so the value has to come from the camera's field of view at the moment of
// the call.
TEST_F(GunTest, ZoomValueIsThePercentOfTheView) {
    camera->fieldOfView = 30;
    EXPECT_EQ(gun->zoomValue(), 40);
    camera->fieldOfView = 5;
    EXPECT_EQ(gun->zoomValue(), 100);
}

}  // namespace
