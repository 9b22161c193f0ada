/*
 * Turns look input into a view rotation in two stages. update adds mouseDirection to the goal
 * angles, eases the current angles toward them, and writes the look with sway and stun laid on
 * top. fixedUpdate separately moves the camera's local pose around the rest pose saved in start,
 * for walking bob and kicks. mouseDirection is added every frame until its caller replaces it, so
 * it must be zeroed to stop the turn.
 */
#include "shooting/FPSController.hpp"

#include <cmath>

#include "platform/core/Random.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "shooting/CharacterMotor.hpp"

using ef::Math::angleAxis;

void FPSController::start() {
    if (!FPSCamera) FPSCamera = object().getComponentInChildren<ef::Camera>(true);
    if (FPSCamera) {
        localCameraPositionTemp = FPSCamera->transform().localPosition;
        localCameraRotationTemp = FPSCamera->transform().localRotation;
        lastRotation = FPSCamera->transform().eulerAngles();
    }
    motor = object().getComponent<CharacterMotor>();
    if (auto* body = object().getComponent<ef::Rigidbody>()) body->freezeRotation = true;
    // Look angles are relative to this starting rotation, so zero angles reproduce it.
    originalRotation = transform().localRotation;
}

void FPSController::update() {
    const float dt = ef::Time::deltaTime();
    const float scale = ef::Time::timeScale();
    if (motor) motor->boostMults += (1 - motor->boostMults) * dt;
    // Stun loses a twentieth per frame: 10 becomes 9.5, then 9.025.
    stunY += (0 - stunY) / 20;

    // The scope's sway swings around the aim: it drifts the view off the goal and springs back,
    // instead of walking the goal away. Rates are per second, so any frame rate sways alike.
    const float frames = dt * 60;  // the sway was tuned at 60 frames a second
    if (Noise) {
        const float t = static_cast<float>(ef::Time::time());
        const int r1 = ef::Random::range(-10, 10);
        const int r2 = ef::Random::range(-10, 10);
        // The power form makes the blend follow elapsed time: 0.01 for one 60 Hz frame, 0.0199 for
        // a frame twice as long.
        const float k = 1 - std::pow(1 - 1.0f / 100, frames);
        noisedeltaX += k * (noiseX * std::cos(t) * static_cast<float>(r1) / 5 - noisedeltaX);
        noisedeltaY += k * (noiseY * std::sin(t) * static_cast<float>(r2) / 5 - noisedeltaY);
        const float back = 1 - std::exp(-kSwayReturnPerSecond * dt);
        // Breath scales only the drift coming in, so with breathHolderVal at 0 the existing swing
        // still returns to the aim.
        swayX += noisedeltaX * breathHolderVal * frames - swayX * back;
        swayY += noisedeltaY * breathHolderVal * frames - swayY * back;
    } else {
        noisedeltaX = 0;
        noisedeltaY = 0;
        swayX = 0;
        swayY = 0;
    }

    rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult;
    rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult;
    // With delayMouse 3 and time scale 1, a third of the gap closes per frame: a goal of 30 is
    // approached as 10, then 16.7. Slow motion shrinks the step in proportion.
    rotationX += (rotationXtemp - rotationX) / delayMouse * scale;
    rotationY += (rotationYtemp - rotationY) / delayMouse * scale;

    // Pinning the goal too lets a drag back respond at once.
    if (rotationX >= ControlMaxX) {
        rotationX = ControlMaxX;
        rotationXtemp = ControlMaxX;
    }
    if (rotationX <= ControlMinX) {
        rotationX = ControlMinX;
        rotationXtemp = ControlMinX;
    }
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    // The vertical goal is held to the same limits as the angle, so input past the limit is not
    // stored up.
    rotationYtemp = ClampAngle(rotationYtemp, minimumY, maximumY);

    // Yaw comes before pitch, so pitch tilts around the already turned side axis; the negative X
    // axis makes positive angles look up. Sway and stun enter only here, after the clamps, so they
    // can carry the view slightly past the limits without altering the goals.
    const ef::Quaternion look = originalRotation * angleAxis(rotationX + swayX, {0, 1, 0}) *
                                angleAxis(rotationY + swayY + stunY, {-1, 0, 0});
    if (FPSmain) {
        FPSmain->transform().localRotation = look;
    } else {
        transform().localRotation = look;
    }

    // A tenth of the gap closes per frame: from 1 toward 0 it goes 0.9, then 0.81.
    breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;

    if (FPSCamera) {
        const ef::Vector3 now = FPSCamera->transform().eulerAngles();
        rotationDif = now - lastRotation;
        lastRotation = now;
    }
}

void FPSController::fixedUpdate() {
    const float s = motor ? motor->speed() * 0.5f : 0.0f;
    float frequency = 0;
    float amplitude = 1;
    if (s > 3) {
        frequency = 1.8f;
        amplitude = 2.0f;
    } else if (s > 1) {
        frequency = 1.0f;
        amplitude = 1.0f;
    }
    const float step = ef::Time::fixedDeltaTime();
    // The clamp stops a long physics step from overshooting the blend targets.
    const float k = ef::Math::clamp01(step * 3);
    localCameraRotationOffset = ef::Math::lerp(localCameraRotationOffset, ef::Vector3(0), k);
    if (!FPSCamera) return;
    const float t = static_cast<float>(ef::Time::fixedTime());
    ef::Transform& cam = FPSCamera->transform();
    // At speed values of 1 or less the frequency is 0, which leaves a steady lift of 0.3 instead
    // of a swing.
    const ef::Vector3 bob{amplitude * std::sin(frequency * t * 5) * 0.2f,
                          amplitude * std::cos(frequency * t * 10) * 0.3f, 0};
    cam.localPosition = ef::Math::lerp(cam.localPosition, localCameraPositionTemp + bob, k);
    // Built from the saved rest rotation, not the current one, so a kick fades out completely as
    // its offset shrinks.
    const ef::Quaternion goal =
        ef::Math::euler(ef::Math::eulerAngles(localCameraRotationTemp) + localCameraRotationOffset);
    cam.localRotation = ef::Math::slerp(cam.localRotation, goal, k);
}

void FPSController::HideGun(bool visible) {
    // True switches the gun camera on and false switches it off.
    if (GunView) GunView->setEnabled(visible);
}

void FPSController::Boost(float m) {
    if (motor) motor->boostMults = m;
}

void FPSController::Jump(bool jump) {
    if (motor) motor->inputJump = jump;
}

float FPSController::ClampAngle(float angle, float min, float max) {
    // At most one turn is removed: 370 becomes 10, while 800 becomes 440 and is then cut to max if
    // above it.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}
