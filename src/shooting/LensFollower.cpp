/*
 * Copies the field of view at awake and on each update, and does nothing if either camera is
 * missing.
 */
#include "shooting/LensFollower.hpp"

#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"

void LensFollower::awake() { follow(); }

void LensFollower::update() { follow(); }

void LensFollower::follow() {
    auto* camera = getComponent<ef::Camera>();
    if (!camera || !lens) return;
    camera->fieldOfView = lens->fieldOfView;
}
