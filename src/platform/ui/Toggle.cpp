/*
 * Flips an on/off state from its Button's clicks and shows it as text; setIsOn() notifies only on
 * a real change, setIsOnWithoutNotify() not at all.
 */
#include "platform/ui/Toggle.hpp"

#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"

namespace ef {

void Toggle::refresh() {
    if (valueText) valueText->text = on_ ? "ON" : "OFF";
}

void Toggle::setIsOnWithoutNotify(bool on) {
    on_ = on;
    refresh();
}

void Toggle::setIsOn(bool on) {
    const bool changed = on != on_;
    on_ = on;
    refresh();
    if (changed && onValueChanged) onValueChanged(on_);
}

void Toggle::awake() {
    if (auto* b = getComponent<Button>()) {
        // The button keeps the listener, so it holds a Ref that tells whether the toggle still
        // exists.
        const Ref<Toggle> self(*this);
        b->onClick.addListener([self] {
            if (self) self->setIsOn(!self->isOn());
        });
    }
}

}  // namespace ef
