#include "shooting/TouchScreenVal.hpp"

#include <glm/geometric.hpp>

#include "platform/input/Input.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/UiDraw.hpp"

TouchScreenVal::TouchScreenVal(ef::Rect area, TouchPosition position) : Position(position), ButtonArea(area) {
    Initial();
}

void TouchScreenVal::Initial() {
    const int sw = ef::Screen::width();
    const int sh = ef::Screen::height();
    const float bx = ButtonArea.x;
    const float by = ButtonArea.y;
    const float w = ButtonArea.width;
    const float h = ButtonArea.height;
    // Halves by whole-number division, as the touch layout was designed.
    const float hw = static_cast<float>(static_cast<int>(w) / 2);
    const float hh = static_cast<float>(static_cast<int>(h) / 2);
    const float halfSw = static_cast<float>(sw / 2);
    const float halfSh = static_cast<float>(sh / 2);
    const auto fsw = static_cast<float>(sw);
    const auto fsh = static_cast<float>(sh);
    float x = bx;
    float y = by;
    switch (Position) {
        case TouchPosition::Top:
            x = bx + halfSw - hw;
            y = by;
            break;
        case TouchPosition::Middle:
            x = bx + halfSw - hw;
            y = by + halfSh - hh;
            break;
        case TouchPosition::Bottom:
            x = bx + halfSw - hw;
            y = fsh - h + by;
            break;
        case TouchPosition::TopLeft:
            x = bx;
            y = by;
            break;
        case TouchPosition::TopRight:
            x = fsw - w + bx;
            y = by;
            break;
        case TouchPosition::MiddleLeft:
            x = bx;
            y = by + halfSh - hh;
            break;
        case TouchPosition::MiddleRight:
            x = fsw - w + bx;
            y = by + halfSh - hh;
            break;
        case TouchPosition::BottomLeft:
            x = bx;
            y = fsh - h + by;
            break;
        case TouchPosition::BottomRight:
            x = fsw - w + bx;
            y = fsh - h + by;
            break;
    }
    AreaTouch = ef::Rect{x, y, w, h};
    buttonPositionInitial = AreaTouch.center();
}

ef::Vector2 TouchScreenVal::topLeftPoint(ef::Vector2 bottomLeft) {
    return {bottomLeft.x, static_cast<float>(ef::Screen::height()) - bottomLeft.y};
}

void TouchScreenVal::Refresh() {
    for (const ef::Touch& t : ef::Input::touches())
        if (t.phase == ef::TouchPhase::Ended || t.phase == ef::TouchPhase::Canceled) IsPressed = false;
    Initial();
}

bool TouchScreenVal::OnTouchPress() {
    for (const ef::Touch& t : ef::Input::touches())
        if (AreaTouch.contains(topLeftPoint(t.position)) && t.phase != ef::TouchPhase::Ended &&
            t.phase != ef::TouchPhase::Canceled)
            return true;
    return false;
}

bool TouchScreenVal::OnTouchRelease() {
    for (const ef::Touch& t : ef::Input::touches())
        if (AreaTouch.contains(topLeftPoint(t.position)) && t.phase == ef::TouchPhase::Ended) return true;
    return false;
}

ef::Vector2 TouchScreenVal::OnDragDirection(bool fixdrag) {
    buttonPosition = buttonPositionInitial;
    ef::Vector2 result{0};
    for (const ef::Touch& t : ef::Input::touches()) {
        const ef::Vector2 p = topLeftPoint(t.position);
        if (!AreaTouch.contains(p)) continue;
        if (t.phase == ef::TouchPhase::Began) {
            controllerPositionNext = controllerPositionTemp = buttonPosition = p;
            IsPressed = true;
            continue;
        }
        controllerPositionNext = p;
        result = controllerPositionNext - controllerPositionTemp;
        if (fixdrag) controllerPositionTemp += (controllerPositionNext - controllerPositionTemp) * 0.5f;
        IsPressed = true;
        buttonPosition = p;
    }
    return result;
}

ef::Vector2 TouchScreenVal::OnTouchDirection(bool fixdrag) {
    buttonPosition = buttonPositionInitial;
    ef::Vector2 sum{0};
    for (const ef::Touch& t : ef::Input::touches()) {
        const ef::Vector2 p = topLeftPoint(t.position);
        if (!AreaTouch.contains(p)) continue;
        if (t.phase == ef::TouchPhase::Began) {
            controllerPositionNext = controllerPositionTemp = buttonPosition = p;
            IsPressed = true;
            continue;
        }
        controllerPositionNext = p;
        sum += controllerPositionNext - controllerPositionTemp;
        if (fixdrag) controllerPositionTemp += (controllerPositionNext - controllerPositionTemp) * 0.5f;
        IsPressed = true;
        buttonPosition = p;
    }
    const float len = glm::length(sum);
    return len > 0 ? sum / len : sum;
}

void TouchScreenVal::Draw() {
    Refresh();
    const float k = ef::Math::clamp01(ef::Time::deltaTime() * 3);
    buttonPositionInitial += (AreaTouch.center() - buttonPositionInitial) * k;
    if (ImgBG) ef::UiDraw::texture(AreaTouch, ImgBG);
    if (ImgButton) {
        const float side = AreaTouch.width * 0.5f * (IsPressed ? 1.5f : 1.0f);
        ef::UiDraw::texture(
            ef::Rect{buttonPosition.x - side * 0.5f, buttonPosition.y - side * 0.5f, side, side}, ImgButton);
    }
}
