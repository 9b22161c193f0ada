#include "shooting/AS_ActionCamera.hpp"
float AS_ActionCamera::initialFixedTimeStep = 1.0f;
void AS_ActionCamera::start() {}
void AS_ActionCamera::update() {}
void AS_ActionCamera::fixedUpdate() {}
AS_ActionPreset* AS_ActionCamera::GetPresets() const { return ActionPresets.empty() ? nullptr : ActionPresets.front().get(); }
void AS_ActionCamera::ActionBullet(float) {}
void AS_ActionCamera::setTarget() {}
void AS_ActionCamera::CameraActive() {}
void AS_ActionCamera::CameraRestore() {}
void AS_ActionCamera::ClearTarget() {}
void AS_ActionCamera::ResetFOV() {}
void AS_ActionCamera::SetLookAtPosition(ef::Vector3) {}
void AS_ActionCamera::SetPosition(ef::Vector3, bool) {}
void AS_ActionCamera::SetFOV(float, bool) {}
void AS_ActionCamera::Slowmotion(float, float) {}
void AS_ActionCamera::SlowmotionOnce(float, float) {}
void AS_ActionCamera::SlowmotionNow(float, float) {}
void AS_ActionCamera::TimeSet(float) {}
void AS_ActionCamera::TimeSetNow(float) {}
void AS_ActionCamera::timeUpdate() {}
void AS_ActionCamera::positionUpdate() {}
void AS_ActionCamera::collision() {}
