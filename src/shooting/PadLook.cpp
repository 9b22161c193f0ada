/*
 * Shapes a stick reading and scales it by time into a look delta.
 */
#include "shooting/PadLook.hpp"

#include <algorithm>
#include <cmath>

ef::Vector2 PadLook::shape(ef::Vector2 stick) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (!std::isfinite(length) || length <= kDeadZone) return ef::Vector2(0);
    const float throw01 = std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
    // A length of 0.59 is half the remaining throw, so it comes out as 0.25; dividing by length
    // keeps the direction.
    return stick * (std::pow(throw01, kCurve) / length);
}

ef::Vector2 PadLook::lookDelta(ef::Vector2 stick, float dt) {
    const ef::Vector2 s = shape(stick);
    // Controllers report y down; the look's y is up.
    return ef::Vector2(s.x, -s.y) * (kLookPerSecond * std::max(0.0f, dt));
}
