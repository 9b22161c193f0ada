#include "shooting/AS_ActionCamera.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/time/TimeScaleOwner.hpp"
#include "shooting/AS_ActionPreset.hpp"
#include "shooting/AS_BulletHiter.hpp"

namespace {
// Real time, less the pauses: a paused shot keeps its run and hold times for when it resumes.
float realNow() { return static_cast<float>(ef::TimeScaleOwner::unpausedRealTime()); }
constexpr float kClearance = 0.8f;    // the lens's near plane and some room, from what blocks the view
constexpr float kGroundProbe = 3.0f;  // how far above the camera the ground ray starts
}  // namespace

void AS_ActionCamera::start() {
    for (auto& p : ActionPresets)
        if (p) p->Initialize();
    if (auto* cam = object().getComponent<ef::Camera>()) {
        fovTemp = cam->fieldOfView;
        MainCamera = cam;
    }
    initialFixedTimeStep = ef::TimeScaleOwner::normalStep();
    cameraPosition = transform().position();
}

// A match left in slow motion must not hand the next scene the slow clock.
void AS_ActionCamera::onDestroy() { ef::TimeScaleOwner::fullSpeed(); }

void AS_ActionCamera::update() {
    timeUpdate();
    if (timeTemp + TimeDuration <= realNow()) ClearTarget();
    if (cameraTemp) {
        ef::Camera* own = MainCamera.get();
        for (auto& c : cams)
            if (c && c.get() != own) c->setEnabled(false);
    }
    if (MainCamera && SpotLight) SpotLight->setEnabled(MainCamera->enabled());
    // The bullet is gone before it scored: a root still tagged as a live dragon means a miss.
    if (!ObjectLookAt && MainCamera && MainCamera->enabled() && ObjectLookAtRoot &&
        (ObjectLookAtRoot->compareTag("Dragon") || ObjectLookAtRoot->compareTag("Attack"))) {
        ef::Log::write("Yes is Resolved");
        ClearTarget();
        timeSetByASK = true;
        timeScaleTarget = 1;
    }
}

// A paused match holds the clock at 0 whatever goal is held; the easing takes up from where it
// was on resume. The owner shortens the physics step with the scale, so physics keeps its step
// rate in real time during slow motion.
void AS_ActionCamera::timeUpdate() {
    if (ef::TimeScaleOwner::paused() || (GameManager::instance && GameManager::instance->gamePaused)) return;
    if (!timeSetByASK && HaveAnotherTimeSytem) return;
    const float current = ef::TimeScaleOwner::slowMotion();
    ef::TimeScaleOwner::setSlowMotion(current + (timeScaleTarget - current) * 0.5f);
    if (slowtimeTemp + SlowTimeDuration <= realNow()) {
        timeScaleTarget = 1;
        timeSetByASK = false;
    }
}

void AS_ActionCamera::fixedUpdate() {
    positionUpdate();
    collision();
}

void AS_ActionCamera::positionUpdate() {
    ef::Transform& t = transform();
    if (onWallCollision) {
        const ef::Vector3 p = lookAtPosition - t.forward() * lengthCast;
        t.setPosition(p);
        cameraPosition = p;
    } else {
        t.setPosition(ef::Math::lerp(t.position(), cameraPosition, ef::Math::clamp01(Damping)));
    }
    if (auto* cam = object().getComponent<ef::Camera>())
        cam->fieldOfView =
            ef::Math::lerp(cam->fieldOfView, FOVTarget, ef::Math::clamp01(ef::Time::timeScale() * 0.5f));
    // The tracked bullet is read before the turn: turning to last step's point (or to the
    // cleared zero point at the first step) would set a forward that the follow goal below
    // keeps for the whole flight, with the bullet outside the view.
    if (ObjectLookAt) lookAtPosition = ObjectLookAt->transform().position();
    const ef::Vector3 target = lookAtPosition + LookAtOffset;
    if (ef::Math::sqrMagnitude(target - t.position()) > 1e-10f) t.lookAt(target);
    if (Follow) cameraPosition = lookAtPosition - t.forward() * lengthCast + CameraOffset;
    lengthCast = Length * LengthMult;
}

void AS_ActionCamera::collision() {
    onWallCollision = false;
    ef::Transform& t = transform();
    const ef::Vector3 from = lookAtPosition + LookAtOffset;
    float d = ef::Math::distance(from, t.position());
    if (d <= 0) d = 0.01f;
    d = std::min(d, Length);
    if (InAction) {
        // Something between the target and the camera: the camera comes in to this side of it,
        // with room for the lens's near plane, so it never looks out from inside a wall.
        ef::RaycastHit hit;
        if (ef::Physics::raycast(from, -t.forward(), hit, d + ColliderOffset + kClearance) && hit.collider) {
            ef::SceneObject& o = hit.collider->object();
            if (&o != &object() && o.layer != IgnoreCameraLayer && !o.getComponent<AS_BulletHiter>()) {
                lengthCast = std::max(kClearance * 0.5f, hit.distance - kClearance);
                onWallCollision = true;
            }
        }
        // The ground (or a roof) under the camera, looked for from a little above it: a ray
        // that starts inside the ground's slab would not see it.
        ef::RaycastHit ground;
        if (ef::Physics::raycast(t.position() + ef::Vector3(0, kGroundProbe, 0), {0, -1, 0}, ground,
                                 kGroundProbe + 1) &&
            ground.collider) {
            ef::SceneObject& o = ground.collider->object();
            if (&o != &object() && o.layer != IgnoreCameraLayer)
                cameraPosition.y = std::max(cameraPosition.y, ground.point.y + 1);
        }
    }
    if (!CollisionEnabled) onWallCollision = false;
}

AS_ActionPreset* AS_ActionCamera::GetPresets() const {
    return ActionPresets.empty() ? nullptr : ActionPresets.front().get();
}

void AS_ActionCamera::ActionBullet(float duration) {
    TimeDuration = duration;
    timeTemp = realNow();
    CollisionEnabled = true;
    setTarget();
}

void AS_ActionCamera::setTarget() {
    InAction = true;
    CameraActive();
    if (auto* cam = object().getComponent<ef::Camera>()) cam->setEnabled(true);
    if (auto* listener = object().getComponent<ef::AudioListener>()) listener->setEnabled(true);
}

void AS_ActionCamera::CameraActive() {
    if (cameraTemp) return;
    cams.clear();
    std::vector<bool> camStates;
    std::vector<bool> listenerStates;
    for (ef::Camera* c : ef::Camera::inScene(object().scene())) {
        cams.emplace_back(c);
        camStates.push_back(c->enabled());
        auto* l = c->object().getComponent<ef::AudioListener>();
        listenerStates.push_back(l && l->enabled());
    }
    for (auto& c : cams) {
        c->setEnabled(false);
        if (auto* l = c->object().getComponent<ef::AudioListener>()) l->setEnabled(false);
    }
    cameraEnabledTemp = std::move(camStates);
    audiolistenerEnabledTemp = std::move(listenerStates);
    cameraTemp = true;
}

void AS_ActionCamera::CameraRestore() {
    if (!cameraTemp) return;
    cameraTemp = false;
    const std::vector<ef::Camera*> found = ef::Camera::inScene(object().scene());
    cams.assign(found.begin(), found.end());
    // A camera that came or went meanwhile makes the saved states meaningless: leave all as they are.
    if (!cameraEnabledTemp || !audiolistenerEnabledTemp || found.empty() ||
        found.size() != cameraEnabledTemp->size())
        return;
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i]->setEnabled((*cameraEnabledTemp)[i]);
        if (auto* l = found[i]->object().getComponent<ef::AudioListener>())
            if (i < audiolistenerEnabledTemp->size()) l->setEnabled((*audiolistenerEnabledTemp)[i]);
    }
}

void AS_ActionCamera::ClearTarget() {
    Follow = false;
    InAction = false;
    HitTarget = false;
    Detected = false;
    ObjectLookAt = nullptr;
    ObjectLookAtRoot = nullptr;
    LengthMult = 2;
    lengthCast = 0;
    LookAtOffset = ef::Vector3(0);
    CameraOffset = ef::Vector3(0);
    lookAtPosition = ef::Vector3(0);
    cameraPosition = ef::Vector3(0);
    PositionHit = ef::Vector3(0);
    CollisionEnabled = false;
    FOVTarget = fovTemp;
    CameraRestore();
}

void AS_ActionCamera::ResetFOV() { FOVTarget = fovTemp; }

void AS_ActionCamera::SetLookAtPosition(ef::Vector3 p) {
    lookAtPosition = p;
    ObjectLookAt = nullptr;
}

void AS_ActionCamera::SetPosition(ef::Vector3 p, bool blend) {
    cameraPosition = p;
    if (!blend) transform().setPosition(p);
}

void AS_ActionCamera::SetFOV(float f, bool blend) {
    FOVTarget = f;
    if (!blend)
        if (auto* cam = object().getComponent<ef::Camera>()) cam->fieldOfView = f;
}

void AS_ActionCamera::Slowmotion(float scale, float hold) {
    timeScaleTarget = scale;
    timeSetByASK = true;
    SlowTimeDuration = hold;
    slowtimeTemp = realNow();
}

void AS_ActionCamera::SlowmotionOnce(float scale, float hold) {
    if (timeScaleTarget != scale) Slowmotion(scale, hold);
}

void AS_ActionCamera::SlowmotionNow(float scale, float hold) {
    Slowmotion(scale, hold);
    ef::TimeScaleOwner::setSlowMotion(scale);
}

void AS_ActionCamera::TimeSet(float scale) {
    timeSetByASK = true;
    timeScaleTarget = scale;
}

void AS_ActionCamera::TimeSetNow(float scale) {
    TimeSet(scale);
    ef::TimeScaleOwner::setSlowMotion(scale);
}
