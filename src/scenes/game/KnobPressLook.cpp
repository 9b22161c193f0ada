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
    const bool changed = next != pressed_;
    pressed_ = next;
    // The dial stands in front of its plate, and the plate sits off to the side of the view:
    // on the line from the eye through the plate's centre, the dial looks centred on it at
    // every aspect (straight in front, it would hang over the rim on a wide screen).
    const float depth = restDepth + (pressedDepth - restDepth) * pressed_;
    ef::Vector3 at{0, 0, depth};
    if (const ef::SceneObject* plate = object().parent()) {
        const ef::Vector3 p = plate->transform().localPosition;
        if (p.z > 0.1f) at = {p.x * depth / p.z, p.y * depth / p.z, depth};
    }
    transform().localPosition = at;
    if (!changed) return;
    if (auto* r = object().getComponent<ef::MeshRenderer>(); r && r->material) {
        const float shade = 1 + (pressedShade - 1) * pressed_;
        r->material->color = {shade, shade, shade, 1};
    }
}
