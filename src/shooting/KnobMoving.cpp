/*
 * Turns the knob while it is held and changes the scope's zoom at each notch entered. A press
 * starts one routine that compares the pointer with its last used position every frame, rotates
 * the knob and reports the notch through enterNotch to the look controller.
 */
#include "shooting/KnobMoving.hpp"

#include <algorithm>

#include "platform/input/Input.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "shooting/FPSInputControllerMobile.hpp"

namespace {
// Notch of the knob for a turn down (upper edge included) and for a turn up (lower edge).
int notchTurningDown(float z) {
    for (int n = 1; n <= 7; ++n) {
        // Notch 1 covers angles above 340 up to 350, notch 7 above 280 up to 290.
        const float hi = 350.0f - 10.0f * static_cast<float>(n - 1);
        if (z > hi - 10 && z <= hi) return n;
    }
    return -1;
}
int notchTurningUp(float z) {
    for (int n = 0; n <= 6; ++n) {
        // The same band counts one lower on the way up: 345 degrees is notch 1 turning down but 0
        // turning up.
        const float lo = 340.0f - 10.0f * static_cast<float>(n);
        if (z >= lo && z < lo + 10) return n;
    }
    return -1;
}
}  // namespace

ef::Vector3 KnobMoving::pointerPosition() {
    if (ef::Input::touchCount() > 0) {
        const ef::Vector2 p = ef::Input::getTouch(0).position;
        return {p.x, p.y, 0};
    }
    const ef::Vector2 m = ef::Input::mousePosition();
    return {m.x, m.y, 0};
}

void KnobMoving::onPointerDown() {
    moveKnob = true;
    if (FPSInputControllerMobile::instance) FPSInputControllerMobile::instance->panning = false;
    ip = pointerPosition();
    // The old routine notices a release only when it next resumes; a quick second press must not
    // start another beside it.
    if (!sequenceRunning_) startRoutine(knobSequence());
}

void KnobMoving::onPointerUp() { moveKnob = false; }

ef::Routine KnobMoving::knobSequence() {
    sequenceRunning_ = true;
    while (moveKnob) {
        const ef::Vector3 c = pointerPosition();
        const float z = transform().localEulerAngles().z;
        // The drag gives only the direction; the speed is fixed at 70 degrees a second.
        const float turn = 70 * ef::Time::deltaTime();
        if (c.y < ip.y && z >= 281) {
            transform().rotate(ef::Vector3(0, 0, -turn));
            const int n = notchTurningDown(transform().localEulerAngles().z);
            if (n >= 0) zooming(n);
            // Moving the reference point along means a finger held still stops the knob.
            ip = c;
        } else if (c.y > ip.y && z < 350) {
            transform().rotate(ef::Vector3(0, 0, turn));
            const int n = notchTurningUp(transform().localEulerAngles().z);
            if (n >= 0) zoomingReduce(n);
            ip = c;
        }
        co_await ef::nextFrame();
    }
    sequenceRunning_ = false;
}

bool KnobMoving::enterNotch(int i) {
    // A search that finds nothing yields 0, so notch 0 always goes through.
    const bool found = std::find(keys.begin(), keys.end(), i) != keys.end();
    if ((found ? i : 0) != i) return false;
    // keys holds the notches other than the current one, so staying in a notch does not step
    // again. With keys 1 to 7 and prevKey 0, entering 1 leaves 2 to 7 and 0, and a second 1 is
    // refused.
    keys.push_back(prevKey);
    prevKey = i;
    if (auto it = std::find(keys.begin(), keys.end(), i); it != keys.end()) keys.erase(it);
    return true;
}

void KnobMoving::zooming(int i) {
    if (enterNotch(i) && FPSInputControllerMobile::instance)
        FPSInputControllerMobile::instance->lenceZooming(1);
}

void KnobMoving::zoomingReduce(int i) {
    if (enterNotch(i) && FPSInputControllerMobile::instance)
        FPSInputControllerMobile::instance->lenceZooming(-1);
}
