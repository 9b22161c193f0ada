/*
 * Feeds a single input to the engine and turns it into a JSON object and back. apply() sends
 * fingers and the back key straight to ef::Input, while a press looks up a button by name in the
 * engine's scenes. toJson() writes just the fields the kind uses, and fromJson() checks those same
 * fields before reading them, so a malformed object ends in an error text.
 */
#include "app/InputAction.hpp"

#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"

namespace {
// Indexed by the value of Kind, so the order must match the enum: FingerMove is 1 and gives
// "move". The strings are also the stored format, and fromJson() loops over exactly six of them.
constexpr const char* kKindNames[] = {"down", "move", "up", "press", "backDown", "backUp"};
}

bool InputAction::apply(ef::Engine& engine) const {
    switch (kind) {
        case Kind::FingerDown:
            ef::Input::fingerDown(finger, at);
            return true;
        case Kind::FingerMove:
            ef::Input::fingerMove(finger, at);
            return true;
        case Kind::FingerUp:
            ef::Input::fingerUp(finger, at);
            return true;
        case Kind::BackDown:
            ef::Input::keyDown(ef::Key::Escape);
            return true;
        case Kind::BackUp:
            ef::Input::keyUp(ef::Key::Escape);
            return true;
        case Kind::Press: {
            ef::Button* b = ef::ui::findButton(engine.scenes().active(), name);
            // The survivors are searched just when the active scene has no button of that name; an
            // active-scene button that refuses the press is not replaced by one from here.
            if (!b) b = ef::ui::findButton(engine.scenes().survivors(), name);
            if (b && b->press()) return true;
            ef::Log::write("input: no button named " + name + " takes a tap");
            return false;
        }
    }
    return false;
}

nlohmann::json InputAction::toJson() const {
    nlohmann::json j;
    j["input"] = kKindNames[static_cast<int>(kind)];
    switch (kind) {
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
            j["finger"] = finger;
            j["at"] = {at.x, at.y};
            break;
        case Kind::Press:
            j["name"] = name;
            break;
        case Kind::BackDown:
        case Kind::BackUp:
            break;
    }
    return j;
}

std::optional<InputAction> InputAction::fromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("input") || !j["input"].is_string()) {
        error = "\"input\" names the kind of input";
        return std::nullopt;
    }
    const std::string kindName = j["input"].get<std::string>();
    InputAction a;
    bool known = false;
    for (int k = 0; k < 6; ++k) {
        if (kindName == kKindNames[k]) {
            a.kind = static_cast<Kind>(k);
            known = true;
        }
    }
    if (!known) {
        error = "unknown input \"" + kindName + "\"";
        return std::nullopt;
    }
    if (a.kind == Kind::FingerDown || a.kind == Kind::FingerMove || a.kind == Kind::FingerUp) {
        // A missing "at" becomes a null value here, which fails the array test below instead of
        // throwing.
        const auto& p = j.value("at", nlohmann::json());
        if (!j.contains("finger") || !j["finger"].is_number_integer() || !p.is_array() || p.size() != 2 ||
            !p[0].is_number() || !p[1].is_number()) {
            error = "a finger input takes \"finger\" and \"at\": [x, y]";
            return std::nullopt;
        }
        a.finger = j["finger"].get<int>();
        a.at = {p[0].get<float>(), p[1].get<float>()};
        // Tested after the conversion: 1e39 is a valid JSON number but lies beyond the range of a
        // float.
        if (!std::isfinite(a.at.x) || !std::isfinite(a.at.y)) {
            error = "\"at\" must be finite";
            return std::nullopt;
        }
    } else if (a.kind == Kind::Press) {
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            error = "a press takes \"name\"";
            return std::nullopt;
        }
        a.name = j["name"].get<std::string>();
    }
    return a;
}
