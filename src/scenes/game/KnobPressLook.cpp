#include "scenes/game/KnobPressLook.hpp"

#include <algorithm>

#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "shooting/KnobMoving.hpp"

void KnobPressLook::update() {
    const KnobMoving* knob = object().getComponent<KnobMoving>();
    const float target = knob && knob->moveKnob ? 1.0f : 0.0f;
    // Real time: the press reads the same in bullet time.
    const float step = ef::Time::unscaledDeltaTime() / std::max(1e-3f, easeSeconds);
    const float next =
        target > pressed_ ? std::min(target, pressed_ + step) : std::max(target, pressed_ - step);
    if (next == pressed_) return;
    pressed_ = next;
    ef::Vector3 p = transform().localPosition;
    p.z = restDepth + (pressedDepth - restDepth) * pressed_;
    transform().localPosition = p;
    if (auto* r = object().getComponent<ef::MeshRenderer>(); r && r->material) {
        const float shade = 1 + (pressedShade - 1) * pressed_;
        r->material->color = {shade, shade, shade, 1};
    }
}
