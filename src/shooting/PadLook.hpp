#pragma once
#include "platform/core/Math.hpp"

// How the right stick turns the view: a round dead zone that a resting stick never leaves, the
// rest of the throw rescaled to 0..1 and curved (small moves aim finely, a full push turns fast),
// then turned into this frame's look delta in the units a drag gives the look controller.
class PadLook {
  public:
    static constexpr float kDeadZone = 0.18f;
    static constexpr float kCurve = 2.0f;          // response: magnitude to this power
    static constexpr float kLookPerSecond = 9.0f;  // look units a second at full throw (about 135 degrees)

    // The stick after the dead zone and the curve; length 0..1, same direction.
    static ef::Vector2 shape(ef::Vector2 stick);
    // The look delta for one frame of `dt` real seconds; y up (a stick pushed up looks up).
    static ef::Vector2 lookDelta(ef::Vector2 stick, float dt);
};
