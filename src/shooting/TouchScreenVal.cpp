/*
 * Places a touch area on the screen and reads drags inside it. Initial computes the rectangle from
 * the anchor and the screen size, readDrags follows the fingers that began inside it, and the two
 * direction methods return its last or summed drag. All touches share one anchor point,
 * controllerPositionTemp. IsPressed is set by readDrags and cleared by Refresh, which Draw also
 * calls.
 */
#include "shooting/TouchScreenVal.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/input/Input.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/UiDraw.hpp"

namespace {

// Halves in whole pixels, as the touch layout was designed.
float wholeHalf(int v) {
    // Integer division drops the odd pixel: 1281 gives 640.
    const int half = v / 2;
    return static_cast<float>(half);
}

}  // namespace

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
    const float hw = wholeHalf(static_cast<int>(w));
    const float hh = wholeHalf(static_cast<int>(h));
    const float halfSw = wholeHalf(sw);
    const float halfSh = wholeHalf(sh);
    const auto fsw = static_cast<float>(sw);
    const auto fsh = static_cast<float>(sh);
    float x = bx;
    float y = by;
    // ButtonArea's x and y are offsets from the anchored place. On a 1920 by 1080 screen,
    // BottomRight with offset (-20, -30) and size 200 by 100 lands at (1700, 950).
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

// Touches count y from the bottom, the area from the top: on a 1080 high screen a touch at y 1000
// becomes 80. Drags measured in these points therefore have y growing downward.
ef::Vector2 TouchScreenVal::topLeftPoint(ef::Vector2 bottomLeft) {
    return {bottomLeft.x, static_cast<float>(ef::Screen::height()) - bottomLeft.y};
}

// Any finger lifted anywhere clears IsPressed, and the layout is recomputed to follow a changed
// screen size.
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

// A cancelled touch does not count as a release.
bool TouchScreenVal::OnTouchRelease() {
    for (const ef::Touch& t : ef::Input::touches())
        if (AreaTouch.contains(topLeftPoint(t.position)) && t.phase == ef::TouchPhase::Ended) return true;
    return false;
}

// One walk over this frame's touches for both readings: the drag of the last touch in the area
// and the sum of all of them. A touch whose start the area did not see (a finger still down
// from the click that loaded the scene, or one that slid in) is left out until it ends.
TouchScreenVal::Drags TouchScreenVal::readDrags(bool fixdrag) {
    // Reading also moves the shared anchor when fixdrag is set, so a second reading in the same
    // frame returns a smaller drag.
    buttonPosition = buttonPositionInitial;
    // Forgets fingers that are no longer reported, so an id used again later must begin inside the
    // area again.
    std::erase_if(seenFingers_, [](int id) {
        const auto& now = ef::Input::touches();
        return std::none_of(now.begin(), now.end(), [id](const ef::Touch& t) { return t.fingerId == id; });
    });
    Drags d;
    for (const ef::Touch& t : ef::Input::touches()) {
        const ef::Vector2 p = topLeftPoint(t.position);
        const bool ends = t.phase == ef::TouchPhase::Ended || t.phase == ef::TouchPhase::Canceled;
        if (t.phase == ef::TouchPhase::Began && AreaTouch.contains(p)) {
            seenFingers_.insert(t.fingerId);
            // The anchor starts at the finger, so a new touch adds no drag in its first frame.
            controllerPositionNext = controllerPositionTemp = buttonPosition = p;
            IsPressed = true;
            continue;
        }
        // Read before the erase, so the final movement of a lifting finger still counts.
        const bool seen = seenFingers_.count(t.fingerId) > 0;
        if (ends) seenFingers_.erase(t.fingerId);
        // A known finger that leaves the area adds nothing but stays known, and counts again once
        // it returns.
        if (!seen || !AreaTouch.contains(p)) continue;
        controllerPositionNext = p;
        d.last = controllerPositionNext - controllerPositionTemp;
        d.sum += d.last;
        // The anchor closes half the gap each time, which smooths the drag: a finger that moves 10
        // and stops reads 10, 5, 2.5. Without fixdrag the anchor stays put and the reading is the
        // offset from the touch's start.
        if (fixdrag) controllerPositionTemp += (controllerPositionNext - controllerPositionTemp) * 0.5f;
        IsPressed = true;
        buttonPosition = p;
    }
    return d;
}

ef::Vector2 TouchScreenVal::OnDragDirection(bool fixdrag) { return readDrags(fixdrag).last; }

ef::Vector2 TouchScreenVal::OnTouchDirection(bool fixdrag) {
    const ef::Vector2 sum = readDrags(fixdrag).sum;
    const float len = glm::length(sum);
    // A zero sum is returned as it is, since dividing by its length would give NaN.
    return len > 0 ? sum / len : sum;
}

void TouchScreenVal::Draw() {
    Refresh();
    const float k = ef::Math::clamp01(ef::Time::deltaTime() * 3);
    buttonPositionInitial += (AreaTouch.center() - buttonPositionInitial) * k;
    if (ImgBG) ef::UiDraw::texture(AreaTouch, ImgBG);
    if (ImgButton) {
        // The knob is half the area's width and grows by half while pressed: for a width of 200,
        // 100 becomes 150.
        const float side = AreaTouch.width * 0.5f * (IsPressed ? 1.5f : 1.0f);
        ef::UiDraw::texture(
            ef::Rect{buttonPosition.x - side * 0.5f, buttonPosition.y - side * 0.5f, side, side}, ImgButton);
    }
}
