/*
 * Recomputes the rifle camera's vertical field of view every frame, so a change of screen shape is
 * picked up.
 */
#include "shooting/GunViewFit.hpp"

#include <cmath>

#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"

void GunViewFit::awake() { fit(); }

void GunViewFit::update() { fit(); }

void GunViewFit::fit() {
    auto* camera = getComponent<ef::Camera>();
    if (!camera) return;
    const float aspect = camera->aspect();
    if (!(aspect > 0) || aspect >= referenceAspect) {
        camera->fieldOfView = referenceFieldOfView;
        return;
    }
    // Holds the horizontal half-width constant: 50 degrees at 16:9 becomes about 63.7 at 4:3.
    const float halfTan =
        std::tan(referenceFieldOfView * ef::Math::kDeg2Rad * 0.5f) * referenceAspect / aspect;
    camera->fieldOfView = 2 * std::atan(halfTan) * ef::Math::kRad2Deg;
}
