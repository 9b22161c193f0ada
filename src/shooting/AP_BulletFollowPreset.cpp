#include "shooting/AP_BulletFollowPreset.hpp"

#include <algorithm>
#include <cmath>

#include "dragons/AttackDragon.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_BulletHiter.hpp"

void AP_BulletFollowPreset::Shoot(ef::SceneObject& bullet) {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam) return;
    detected = false;
    cam->FOVTarget = 20;
    cam->InAction = false;
    cam->ObjectLookAt = bullet;
    cam->cameraPosition = bullet.transform().position();
    cam->transform().setPosition(cam->cameraPosition);
}

// The bullet on the lower third of the picture and its target just above the middle, whatever
// the screen's shape (the lens's field is vertical): the camera trails on the bullet's own line,
// raised a little, aimed a little above the bullet, both in proportion to how far behind it the
// camera is (it falls back while time is fast). Left alone, the trailing camera would keep
// whatever angle it started from. The camera drops these offsets when a shot ends.
namespace {
float halfView(const AS_ActionCamera& cam) {
    const auto* lens = cam.object().getComponent<ef::Camera>();
    return std::tan((lens ? lens->fieldOfView : cam.FOVTarget) * 0.5f * ef::Math::kDeg2Rad);
}
// How high over the bullet's line the camera rides, `drawn` behind the bullet as it is drawn.
float rise(float halfView, float drawn) { return drawn * halfView / 2; }
ef::Vector3 behindTheBullet(const ef::Transform& bullet, float trail, float rise) {
    return bullet.position() - bullet.forward() * trail + ef::Vector3(0, rise, 0);
}
}  // namespace

void AP_BulletFollowPreset::frameTheFlight() {
    AS_ActionCamera* cam = ActionCam.get();
    if (!cam || !cam->Follow || !cam->ObjectLookAt) return;
    const ef::Transform& bullet = cam->ObjectLookAt->transform();
    const ef::Transform& eye = cam->transform();
    const float trail = cam->Length * cam->LengthMult;
    // The camera aims at the bullet before the step moves it: it is drawn a step's travel
    // further, at the speed it went last step over this step's length (time slows in steps).
    const float step = ef::Time::fixedDeltaTime();
    const float travel = tracking_ && lastStep_ > 0
                             ? ef::Math::distance(bullet.position(), lastBulletAt_) * step / lastStep_
                             : 0;
    lastBulletAt_ = bullet.position();
    lastStep_ = step;
    tracking_ = true;
    const float aimed = std::max(ef::Math::distance(eye.position(), bullet.position()), trail);
    const float t = halfView(*cam), up = rise(t, aimed + travel);
    // The camera looks down a sixth of its half view: the bullet's line far ahead, where the
    // target is, shows a sixth above the middle, and the bullet drawn on the lower third's line.
    cam->LookAtOffset = ef::Vector3(0, up - aimed * t / 6, 0);
    cam->CameraOffset = behindTheBullet(bullet, trail, up) - (bullet.position() - eye.forward() * trail);
}

void AP_BulletFollowPreset::fixedUpdate() { frameTheFlight(); }

void AP_BulletFollowPreset::followBehind(AS_Bullet& bullet) {
    AS_ActionCamera* cam = ActionCam.get();
    const float trail = cam->Length * cam->LengthMult;
    tracking_ = false;
    cam->SetPosition(behindTheBullet(bullet.transform(), trail, rise(halfView(*cam), trail)), cam->Detected);
    frameTheFlight();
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
        followBehind(bullet);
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
        cam->Slowmotion(0.05f, 10);
        cam->LengthMult = 0.2f;
        frameTheFlight();  // already behind the bullet: no cut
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
        cam->ActionBullet(0);
        cam->ObjectLookAt = nullptr;
        cam->SlowmotionNow(1, 0);
        cam->Follow = false;
        cam->SetPosition(point - bullet.transform().forward() * (5 * ZoomMulti), false);
        cam->lookAtPosition = point;
    }
    AS_ActionPreset::TargetHited(bullet, receiver, point);
}
