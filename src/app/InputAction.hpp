#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Math.hpp"

namespace ef {
class Engine;
}

// One input as the player's side feeds it between frames: a finger going down, moving or
// lifting, a tap on a named button, the back key. Autoplay produces these and a recording
// stores them, so a replay feeds exactly what the recorded run was fed.
struct InputAction {
    enum class Kind { FingerDown, FingerMove, FingerUp, Press, BackDown, BackUp };
    Kind kind = Kind::Press;
    int finger = 0;
    ef::Vector2 at{0};  // engine pixels, origin bottom left
    std::string name;   // Press: the button's object name

    static InputAction fingerDown(int finger, ef::Vector2 at) { return {Kind::FingerDown, finger, at, {}}; }
    static InputAction fingerMove(int finger, ef::Vector2 at) { return {Kind::FingerMove, finger, at, {}}; }
    static InputAction fingerUp(int finger, ef::Vector2 at) { return {Kind::FingerUp, finger, at, {}}; }
    static InputAction press(std::string name) { return {Kind::Press, 0, ef::Vector2(0), std::move(name)}; }
    static InputAction back(bool down) {
        return {down ? Kind::BackDown : Kind::BackUp, 0, ef::Vector2(0), {}};
    }

    // Feeds the input. A press clicks the active button of that name the way a tap does;
    // returns false (and logs) when there is none, which in a replay means the runs parted.
    bool apply(ef::Engine& engine) const;

    nlohmann::json toJson() const;
    // Null, with `error` set, for an object that is not an input.
    static std::optional<InputAction> fromJson(const nlohmann::json& j, std::string& error);
};
