#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ef {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
// Sticks in [-1, 1] (y down is positive, as controllers report it); triggers in [0, 1].
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// The game controller as the frame sees it: one pad (the first connected), its buttons with
// down/up edges per frame, its axes, and whether it went away in this frame. The app (or a
// script, or a test) feeds it between frames, like Input; Input::beginFrame latches it.
class GamePad {
  public:
    static bool connected();
    static bool disconnectedThisFrame();
    static bool getButton(PadButton b);
    static bool getButtonDown(PadButton b);
    static bool getButtonUp(PadButton b);
    static float axis(PadAxis a);
    // A trigger crossing its half-way point counts as a press, so it fires once per pull.
    static bool triggerPulled(PadAxis trigger);

    // Feeding (between frames).
    static void setConnected(bool on);
    static void buttonDown(PadButton b);
    static void buttonUp(PadButton b);
    static void setAxis(PadAxis a, float value);

    // Script and recording names: "a", "b", "start", "dpup", "rightx", "righttrigger", ...
    static std::optional<PadButton> buttonNamed(std::string_view name);
    static std::optional<PadAxis> axisNamed(std::string_view name);

    static void beginFrame();
    static void reset();

    static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
    static constexpr std::size_t kAxes = static_cast<std::size_t>(PadAxis::Count);
};

}  // namespace ef
