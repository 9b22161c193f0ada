#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Camera;
class SceneObject;
}  // namespace ef
class CharacterMotor;

// First-person look: smooths the view toward the look goals, clamps it to the aiming sector,
// adds the scope's aim sway (damped by holding breath), decays stun, bobs and kicks the camera.
class FPSController : public ef::ComponentOf<FPSController> {
  public:
    ef::Ref<CharacterMotor> motor;
    ef::Vector2 mouseDirection{0};
    ef::Ref<ef::Camera> FPSCamera;
    ef::Ref<ef::SceneObject> FPSmain;
    ef::Ref<ef::Camera> GunView;
    float sensitivityXMult = 1;
    float sensitivityYMult = 1;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float minimumX = -360;
    float maximumX = 360;
    float minimumY = -60;
    float maximumY = 60;
    float delayMouse = 3;
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    bool Noise = false;
    float rotationX = 0;
    float rotationY = 0;
    float rotationXtemp = 0;
    float rotationYtemp = 0;
    ef::Quaternion originalRotation{1, 0, 0, 0};
    float noisedeltaX = 0;
    float noisedeltaY = 0;
    float swayX = 0;  // the sway's swing off the aim, degrees
    float swayY = 0;
    float stunY = 0;
    float breathHolderValtarget = 1;
    float breathHolderVal = 1;
    float ControlMinX = -60;
    float ControlMaxX = 60;
    ef::Vector3 direction{0};
    ef::Vector3 rotationDif{0};
    ef::Vector3 lastRotation{0};
    ef::Vector3 localCameraPositionTemp{0};
    ef::Quaternion localCameraRotationTemp{1, 0, 0, 0};
    ef::Vector3 localCameraRotationOffset{0};

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void Aim(ef::Vector2 d) { mouseDirection = d; }
    void Holdbreath(float v) { breathHolderValtarget = v; }
    void Stun(float v) { stunY = v; }
    void CameraForceRotation(ef::Vector3 a) { localCameraRotationOffset = a; }
    void HideGun(bool visible);
    void Boost(float m);
    void Jump(bool jump);
    static float ClampAngle(float angle, float min, float max);

    static constexpr float kSwayReturnPerSecond = 3.0f;
};
