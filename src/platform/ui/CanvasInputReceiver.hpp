#pragma once
#include "platform/scene/Component.hpp"

namespace ef {

// Lets its canvas take taps. While the component is disabled the canvas's elements are
// skipped by tap hit tests (taps reach whatever lies under them) but still drawn; scripted
// Button::click() calls are not affected. A canvas without one takes taps.
class CanvasInputReceiver : public ComponentOf<CanvasInputReceiver> {};

}  // namespace ef
