/*
 * Polls the pad each frame and turns triggers and Start into presses of the on-screen buttons,
 * while the shoulders call the look controller directly.
 */
#include "shooting/PadMatchControls.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiInputSystem.hpp"
#include "shooting/FPSInputControllerMobile.hpp"

using ef::GamePad;
using ef::PadAxis;
using ef::PadButton;

void PadMatchControls::update() {
    auto press = [](const ef::Ref<ef::Button>& b) {
        if (b) b->press();
    };
    if (GamePad::triggerPulled(PadAxis::TriggerRight)) press(fireButton);
    if (GamePad::triggerPulled(PadAxis::TriggerLeft)) press(zoomButton);
    if (GamePad::getButtonDown(PadButton::Start)) press(pauseButton);
    // Both shoulders pressed in the same frame cancel out to 0.
    const int step = (GamePad::getButtonDown(PadButton::RightShoulder) ? 1 : 0) -
                     (GamePad::getButtonDown(PadButton::LeftShoulder) ? 1 : 0);
    // The zoom steps as the knob does, and only while the scope is up and its button takes taps.
    auto* look = FPSInputControllerMobile::instance;
    // This call bypasses the zoom button's press, so the button's lock has to be tested here.
    if (step != 0 && look && look->zooming && zoomButton && zoomButton->tappable()) look->lenceZooming(step);
}
