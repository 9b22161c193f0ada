#pragma once
#include "platform/scene/Component.hpp"

namespace ef {

// Lets its canvas take taps. While the component is disabled the canvas's elements are
// skipped by tap hit tests (taps reach whatever lies under them) but still drawn; a script's
// Button::press() is refused alike, a direct Button::click() is not. A canvas without one
// takes taps.
class CanvasInputReceiver : public ComponentOf<CanvasInputReceiver> {};

}  // namespace ef
