/*
 * Keeps the camera's record of the target in step with a bullet's reports, and gives the view back
 * when the bullet misses. A first sighting starts a routine that watches the distance to the
 * target, a hit leaves a mark on the camera, and OnBulletDestroy clears the camera unless that
 * mark is set.
 */
#include "shooting/AS_ActionPreset.hpp"

#include "match/GameUI.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_BulletHiter.hpp"

void AS_ActionPreset::start() { Initialize(); }

void AS_ActionPreset::Initialize() {
    // The camera's own start calls this too, so it may run more than once; a search that finds
    // nothing keeps the earlier reference.
    if (auto* cam = object().scene().findObjectOfType<AS_ActionCamera>(true)) ActionCam = cam;
}

void AS_ActionPreset::Shoot(ef::SceneObject& /*bullet*/) {}

void AS_ActionPreset::FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 /*point*/) {
    if (!ActionCam) return;
    ActionCam->Detected = true;
    ActionCam->ObjectLookAtRoot = receiver.RootObject;
    startRoutine(checkBulletPassing(ef::Ref<ef::SceneObject>(bullet.object()),
                                    ef::Ref<ef::SceneObject>(receiver.object())));
}

void AS_ActionPreset::TargetDetected(AS_Bullet& /*bullet*/, AS_BulletHiter& receiver, ef::Vector3 /*point*/) {
    if (!ActionCam) return;
    ActionCam->Detected = true;
    ActionCam->ObjectLookAtRoot = receiver.RootObject;
}

void AS_ActionPreset::TargetHited(AS_Bullet& /*bullet*/, AS_BulletHiter& /*receiver*/, ef::Vector3 point) {
    if (!ActionCam) return;
    ActionCam->HitTarget = true;
    ActionCam->PositionHit = point;
}

void AS_ActionPreset::OnBulletDestroy() {
    if (!ActionCam) return;
    // After a hit the camera's own timer ends the show, so the impact stays in view.
    if (ActionCam->HitTarget) return;
    ActionCam->ClearTarget();
    // ClearTarget leaves the time goal alone. With this flag set the camera eases back to full
    // speed even under HaveAnotherTimeSytem.
    ActionCam->timeSetByASK = true;
    ActionCam->timeScaleTarget = 1;
}

ef::Routine AS_ActionPreset::checkBulletPassing(ef::Ref<ef::SceneObject> bullet,
                                                ef::Ref<ef::SceneObject> target) {
    if (!bullet || !target) co_return;
    // Read once: the distances below are to where the target stood at the sighting, even if it
    // moves.
    const ef::Vector3 t = target->transform().position();
    float current = ef::Math::distance(bullet->transform().position(), t);
    for (;;) {
        if (!bullet) co_return;
        const float previous = current;
        current = ef::Math::distance(bullet->transform().position(), t);
        // The first pass measures the same place again and goes on; distances of 5, 3 and 4 stop
        // the loop at 4.
        if (current > previous) break;
        co_await ef::nextFrame();
    }
    co_await ef::waitSeconds(0.05f);
    // Read after the wait, so a hit reported in the meantime still counts.
    if (!GameUI::instance || !GameUI::instance->hitted) {
        ef::Log::write("Onbullet Destroy Passed");
        OnBulletDestroy();
    }
}
