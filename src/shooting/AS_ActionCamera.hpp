#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Camera;
class Light;
class SceneObject;
}  // namespace ef
class AS_ActionPreset;

// The bullet-time camera: takes over the view while a bullet flies at a target, follows and
// watches it, keeps clear of walls and the ground, and eases the slow motion toward its goal
// (through the clock's owner, which holds it at 0 while the match is paused).
class AS_ActionCamera : public ef::ComponentOf<AS_ActionCamera> {
  public:
    std::vector<ef::Ref<AS_ActionPreset>> ActionPresets;
    float FOVTarget = 0;
    ef::Ref<ef::SceneObject> ObjectLookAt;
    ef::Ref<ef::SceneObject> ObjectLookAtRoot;
    ef::Vector3 PositionHit{0};
    float TimeDuration = 2;
    float SlowTimeDuration = 2;
    bool InAction = false;
    bool Detected = false;
    bool HitTarget = false;
    float initialFixedTimeStep = 1.0f;  // the physics step at full speed, from the clock's owner
    float timeTemp = 0;
    float slowtimeTemp = 0;
    std::optional<std::vector<bool>> cameraEnabledTemp;
    std::optional<std::vector<bool>> audiolistenerEnabledTemp;
    float timeScaleTarget = 1;
    bool cameraTemp = false;
    bool Follow = false;
    float Length = 0;
    float LengthMult = 0;
    float lengthCast = 0;
    float Damping = 10;
    int IgnoreCameraLayer = 11;
    float ColliderOffset = 1;
    ef::Ref<ef::Light> SpotLight;
    ef::Ref<ef::Camera> MainCamera;
    bool timeSetByASK = false;
    float fovTemp = 60;
    std::vector<ef::Ref<ef::Camera>> cams;
    ef::Vector3 CameraOffset{0};
    ef::Vector3 cameraPosition{0};
    ef::Vector3 LookAtOffset{0};
    ef::Vector3 lookAtPosition{0};
    bool CollisionEnabled = true;
    bool onWallCollision = false;
    bool HaveAnotherTimeSytem = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

    AS_ActionPreset* GetPresets() const;
    void ActionBullet(float duration);
    void setTarget();
    void CameraActive();
    void CameraRestore();
    void ClearTarget();
    void ResetFOV();
    void SetLookAtPosition(ef::Vector3 p);
    void SetPosition(ef::Vector3 p, bool blend);
    void SetFOV(float f, bool blend);
    void Slowmotion(float scale, float hold);
    void SlowmotionOnce(float scale, float hold);
    void SlowmotionNow(float scale, float hold);
    void TimeSet(float scale);
    void TimeSetNow(float scale);

  private:
    void timeUpdate();
    void positionUpdate();
    void collision();
};
