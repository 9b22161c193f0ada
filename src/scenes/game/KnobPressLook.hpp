#pragma once
#include "platform/scene/Component.hpp"

// The zoom knob's dial in front of its plate: centred on the plate as the eye sees it, and
// pressed while a finger holds it (it sinks toward the plate and darkens a little, and
// springs back when let go, in a short ease either way).
class KnobPressLook : public ef::ComponentOf<KnobPressLook> {
  public:
    float restDepth = -0.015f;  // the dial's distance in front of the plate at rest
    float pressedDepth = -0.007f;
    float pressedShade = 0.78f;  // the dial's colour is multiplied by this when held
    float easeSeconds = 0.08f;

    void update() override;
    // 0 at rest, 1 fully pressed.
    float pressed() const { return pressed_; }

  private:
    float pressed_ = 0;
};
