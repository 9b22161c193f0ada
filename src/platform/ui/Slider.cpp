/*
 * Keeps a snapped value and lets a dragging finger set it. update() picks up the finger on a press
 * that hits this object's button, follows it over later frames through finger_, and feeds its
 * position to setValue(). Both setters pass through snap() and then refresh(), so the fill and the
 * number follow the value.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

float Slider::snap(float v) const {
    // clamp would not catch a NaN, so non-finite input becomes minValue first.
    if (!std::isfinite(v)) v = minValue;
    v = std::clamp(v, minValue, maxValue);
    // The last step can round past the end: with 0..10 and a step of 4, 10 rounds to 12 and min
    // brings it back to 10.
    if (step > 0) v = std::min(maxValue, minValue + std::round((v - minValue) / step) * step);
    return v;
}

float Slider::normalized() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::refresh() {
    if (fill) fill->fillAmount = normalized();
    if (valueText)
        valueText->text = format ? format(value_) : std::to_string(static_cast<int>(std::lround(value_)));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = snap(v);
    refresh();
}

void Slider::setValue(float v) {
    const float next = snap(v);
    // Compared after snapping, so a drag within one step does not notify.
    const bool changed = next != value_;
    value_ = next;
    refresh();
    if (changed && onValueChanged) onValueChanged(value_);
}

void Slider::stepBy(int steps) {
    // Without a step, one move is a twentieth of the range: 0.05 for 0..1.
    const float size = step > 0 ? step : (maxValue - minValue) / 20.0f;
    setValue(value_ + static_cast<float>(steps) * size);
}

void Slider::update() {
    auto* rect = getComponent<RectTransform>();
    auto* button = getComponent<Button>();
    if (!rect || !button) return;
    const Rect r = rect->screenRect();
    // Only a press that reaches it (nothing drawn over it took the tap) grabs it.
    Engine* engine = Engine::currentOrNull();
    for (const Input::PointerEvent& ev : Input::pointerEvents())
        if (ev.down && r.contains(ev.position) && engine &&
            UiInputSystem::hitTest(*engine, ev.position) == button)
            finger_ = ev.fingerId;
    if (finger_ < 0) return;
    const Touch* held = nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == finger_) held = &t;
    if (!held || !button->acceptsClicks()) {
        finger_ = -1;
        return;
    }
    // With r.x 100, width 200 and a range of 0..10, a finger at 150 gives 2.5 before snapping;
    // past either end, snap() clamps it.
    if (r.width > 0) setValue(minValue + (held->position.x - r.x) / r.width * (maxValue - minValue));
    // Let go only after the value is set, so the position where the finger lifts still counts.
    if (held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled) finger_ = -1;
}

}  // namespace ef
