/*
 * Recomputes the object's local position and scale from the rest values every frame, so repeated
 * calls do not accumulate.
 */
#include "shooting/CameraFixedPlacement.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"

void CameraFixedPlacement::awake() { place(); }

void CameraFixedPlacement::update() { place(); }

void CameraFixedPlacement::place() {
    if (!camera) return;
    auto halfTan = [](float fov) {
        // The clamp keeps the tangent positive and finite, so the ratio below never divides by
        // zero.
        return std::tan(std::clamp(fov, 0.5f, 170.0f) * ef::Math::kDeg2Rad * 0.5f);
    };
    // Zooming from 60 to 30 degrees gives about 0.268 / 0.577 = 0.46.
    const float k = halfTan(camera->fieldOfView) / halfTan(referenceFieldOfView);
    float x = restPosition.x;
    if (edgeAnchor != 0) {
        // Half the view's width at the control's depth, unzoomed: at the reference aspect and now.
        const float perAspect = halfTan(referenceFieldOfView) * restPosition.z;
        // With depth 1, x 0.8 and 60 degrees, the gap is 1.026 - 0.8 = 0.226; at aspect 4:3 x
        // becomes 0.770 - 0.226 = 0.544.
        const float gap = perAspect * referenceAspect - std::abs(restPosition.x);
        x = (edgeAnchor < 0 ? -1.0f : 1.0f) * (perAspect * camera->aspect() - gap);
    }
    transform().localPosition = {x * k, restPosition.y * k, restPosition.z};
    transform().localScale = {restScale.x * k, restScale.y * k, restScale.z * k};
}
