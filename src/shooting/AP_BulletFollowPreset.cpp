/*
 * Steers the action camera through one shot and settles what the shot earned. Shoot resets the
 * camera, a sighting starts slow motion beside the bullet, and the hit either scores or closes the
 * show. The detected flag ties these together: Shoot clears it, FirstDetected sets it, and
 * TargetHited picks its branch by it. The report handlers end in the base class, which records the
 * target and the hit on the camera.
 */
#include "shooting/AP_BulletFollowPreset.hpp"

#include "dragons/AttackDragon.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_BulletHiter.hpp"

void AP_BulletFollowPreset::Shoot(ef::SceneObject& bullet) {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam) return;
    detected = false;
    cam->FOVTarget = 20;
    // FirstDetected starts the show and sets detected only while InAction is off, so a new shot
    // has to clear it.
    cam->InAction = false;
    cam->ObjectLookAt = bullet;
    cam->cameraPosition = bullet.transform().position();
    cam->transform().setPosition(cam->cameraPosition);
}

void AP_BulletFollowPreset::followBeside(AS_Bullet& bullet) {
    AS_ActionCamera* cam = ActionCam.get();
    const ef::Transform& t = bullet.transform();
    // With ZoomMulti 1 this is one unit to the right of the bullet and one behind it. The base
    // sets Detected only after this call, so a first sighting jumps the camera there and a later
    // one glides.
    cam->SetPosition(t.position() + t.right() * ZoomMulti - t.forward() * ZoomMulti, cam->Detected);
}

void AP_BulletFollowPreset::FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam) return;
    if (GameManager::instance) GameManager::instance->bulletMovement();
    if (!cam->InAction) {
        cam->ObjectLookAt = bullet.object();
        cam->Follow = true;
        cam->ActionBullet(10);
        cam->SlowmotionNow(0.5f, 3);
        cam->LengthMult = 0.2f;
        followBeside(bullet);
        detected = true;
    }
    AS_ActionPreset::FirstDetected(bullet, receiver, point);
}

void AP_BulletFollowPreset::TargetDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam) return;
    if (!cam->HitTarget) {
        cam->Follow = true;
        cam->ActionBullet(10);
        // Eased, not set at once: each camera update closes half the gap, so from 0.5 the scale
        // goes to 0.275, then 0.1625.
        cam->Slowmotion(0.05f, 10);
        cam->LengthMult = 0.2f;
        followBeside(bullet);
    }
    AS_ActionPreset::TargetDetected(bullet, receiver, point);
}

void AP_BulletFollowPreset::scoreHit(AS_BulletHiter& receiver) {
    ef::SceneObject* root = receiver.object().root();
    if (!root) return;
    GameUI* ui = GameUI::instance;
    // The root is re-tagged at the first scoring impact, so a second collider of the same
    // dragon struck by this or a later bullet neither damages nor scores.
    if (root->compareTag("Dragon")) {
        if (auto* dragon = root->getComponent<DragonMoving>()) dragon->dragonDeath();
        // The camera's update takes a vanished bullet for a miss while its tracked root still has
        // a live tag, so this also protects the hit view.
        root->tag = "Untagged";
        if (DragonSpawn::instance) DragonSpawn::instance->increaseDragonCount();
        if (ui) ui->increaseScore(10);
    }
    if (root->compareTag("Attack")) {
        if (auto* dragon = root->getComponent<AttackDragon>()) dragon->dragonHit(25);
        root->tag = "Untagged";
        if (ui) ui->increaseScore(20);
    }
}

void AP_BulletFollowPreset::TargetHited(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam) return;
    if (detected) {
        // The base's passing watch reads this flag, and would otherwise end the show as a near
        // miss.
        if (GameUI::instance) GameUI::instance->hitted = true;
        cam->ActionBullet(2);
        cam->ObjectLookAt = nullptr;
        if (GameManager* gm = GameManager::instance) gm->startRoutine(gm->playDragonBloodAnimation());
        cam->SlowmotionNow(0.7f, 2);
        cam->Follow = false;
        cam->SetPosition(cam->transform().position(), cam->Detected);
        cam->FOVTarget = cam->fovTemp;
        scoreHit(receiver);
    } else {
        ef::Log::write("Missed");
        cam->FOVTarget = 20;
        // A duration of 0 has already run out at the camera's next update, which then clears the
        // target and restores the other cameras.
        cam->ActionBullet(0);
        cam->ObjectLookAt = nullptr;
        cam->SlowmotionNow(1, 0);
        cam->Follow = false;
        cam->SetPosition(point - bullet.transform().forward() * (5 * ZoomMulti), false);
        cam->lookAtPosition = point;
    }
    AS_ActionPreset::TargetHited(bullet, receiver, point);
}
