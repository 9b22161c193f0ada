/*
 * Scales the turn by frame time: a frame of 0.1 seconds turns the icon -18 degrees.
 */
#include "frontend/LoadingRotate.hpp"

#include "platform/scene/Transform.hpp"
#include "platform/time/Time.hpp"

void LoadingRotate::awake() { spin(); }

void LoadingRotate::update() { spin(); }

void LoadingRotate::spin() {
    transform().rotate(ef::Vector3(0, 0, kDegreesPerSecond * ef::Time::deltaTime()), ef::Space::Self);
}
