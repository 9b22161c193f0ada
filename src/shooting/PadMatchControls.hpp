#pragma once
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Button;
}

// The controller in a match: the right trigger fires, the left trigger toggles the scope, the
// shoulders step the zoom, Start pauses. Each presses the on-screen button it stands for, and
// only when a tap at that button would reach it, so every lock on the buttons (a bullet in
// flight, the attack movie, the pause and game-over panels) holds for the pad too. Aiming with
// the right stick is the look controller's (FPSInputControllerMobile).
class PadMatchControls : public ef::ComponentOf<PadMatchControls> {
  public:
    ef::Ref<ef::Button> fireButton;
    ef::Ref<ef::Button> zoomButton;
    ef::Ref<ef::Button> pauseButton;

    void update() override;
};
