/*
 * Keeps one static PadState with a fed half, written as events arrive, and a frame half, which
 * beginFrame copies from it. Edges and axes are read from the frame half and so stay steady
 * through a frame, while held is read live. Button B is also fed to Input as Escape, so pad events
 * must come before Input::beginFrame latches the keys.
 */
#include "platform/input/GamePad.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.hpp"

namespace ef {
namespace {
struct PadState {
    bool connectedFed = false;
    bool droppedFed = false;
    std::array<bool, GamePad::kButtons> held{}, downFed{}, upFed{};
    std::array<float, GamePad::kAxes> axesFed{};
    // This frame.
    bool connected = false;
    bool dropped = false;
    std::array<bool, GamePad::kButtons> down{}, up{};
    std::array<float, GamePad::kAxes> axes{}, lastAxes{};
};
PadState& st() {
    static PadState s;
    return s;
}
std::size_t bi(PadButton b) { return static_cast<std::size_t>(b); }
std::size_t ai(PadAxis a) { return static_cast<std::size_t>(a); }

// Entries follow the order of PadButton, because buttonNamed casts the index straight to the enum.
constexpr std::array<std::string_view, GamePad::kButtons> kButtonNames{
    "a",    "b",      "x",      "y",      "back", "start", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<std::string_view, GamePad::kAxes> kAxisNames{"leftx",  "lefty",       "rightx",
                                                                  "righty", "lefttrigger", "righttrigger"};
}  // namespace

bool GamePad::connected() { return st().connected; }
bool GamePad::disconnectedThisFrame() { return st().dropped; }
bool GamePad::getButton(PadButton b) {
    // The down edge counts too, so a button pressed and released between two frames still reads as
    // pressed for one frame.
    return b != PadButton::Count && (st().held[bi(b)] || st().down[bi(b)]);
}
bool GamePad::getButtonDown(PadButton b) { return b != PadButton::Count && st().down[bi(b)]; }
bool GamePad::getButtonUp(PadButton b) { return b != PadButton::Count && st().up[bi(b)]; }
float GamePad::axis(PadAxis a) { return a == PadAxis::Count ? 0.0f : st().axes[ai(a)]; }

bool GamePad::triggerPulled(PadAxis t) {
    if (t != PadAxis::TriggerLeft && t != PadAxis::TriggerRight) return false;
    // Going from 0.3 to 0.6 fires; staying at 0.6 does not, and the trigger must drop below 0.5
    // before it can fire again.
    return st().axes[ai(t)] >= 0.5f && st().lastAxes[ai(t)] < 0.5f;
}

void GamePad::setConnected(bool on) {
    PadState& s = st();
    if (s.connectedFed && !on) {
        s.droppedFed = true;
        // A pad that went away lets go of everything it held.
        for (std::size_t i = 0; i < kButtons; ++i)
            if (s.held[i]) buttonUp(static_cast<PadButton>(i));
        s.axesFed = {};
    }
    s.connectedFed = on;
}

void GamePad::buttonDown(PadButton b) {
    if (b == PadButton::Count) return;
    // Repeated down events for a held button make no second edge.
    if (!st().held[bi(b)]) st().downFed[bi(b)] = true;
    st().held[bi(b)] = true;
    if (b == PadButton::B) Input::keyDown(Key::Escape);  // B is the back key
}

void GamePad::buttonUp(PadButton b) {
    if (b == PadButton::Count) return;
    if (st().held[bi(b)] || st().downFed[bi(b)]) st().upFed[bi(b)] = true;
    st().held[bi(b)] = false;
    if (b == PadButton::B) Input::keyUp(Key::Escape);
}

void GamePad::setAxis(PadAxis a, float v) {
    if (a == PadAxis::Count || !std::isfinite(v)) return;
    const bool trigger = a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
    // A stick value of -1.3 becomes -1, while a trigger value of -0.2 becomes 0.
    st().axesFed[ai(a)] = std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}

std::optional<PadButton> GamePad::buttonNamed(std::string_view name) {
    for (std::size_t i = 0; i < kButtons; ++i)
        if (kButtonNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<PadAxis> GamePad::axisNamed(std::string_view name) {
    for (std::size_t i = 0; i < kAxes; ++i)
        if (kAxisNames[i] == name) return static_cast<PadAxis>(i);
    return std::nullopt;
}

void GamePad::beginFrame() {
    PadState& s = st();
    s.connected = s.connectedFed;
    s.dropped = s.droppedFed;
    s.droppedFed = false;
    s.down = s.downFed;
    s.up = s.upFed;
    s.downFed = {};
    s.upFed = {};
    // Must be saved before axes is overwritten, or triggerPulled would compare a value with
    // itself. axesFed is not cleared, since an axis keeps its position until the next event.
    s.lastAxes = s.axes;
    s.axes = s.axesFed;
}

void GamePad::reset() { st() = PadState{}; }

}  // namespace ef
