#pragma once
#include <memory>
#include <set>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

enum class TouchPosition : int {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    TopLeft = 3,
    TopRight = 4,
    MiddleLeft = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// One touch area on the screen, anchored to a side or corner, reading this frame's drag.
// Areas are in screen pixels with the origin at the top left.
class TouchScreenVal {
  public:
    TouchPosition Position = TouchPosition::Middle;
    ef::Rect ButtonArea;
    ef::Rect AreaTouch;
    ef::Vector2 controllerPositionTemp{0};
    ef::Vector2 controllerPositionNext{0};
    std::shared_ptr<const ef::Sprite> ImgBG;
    std::shared_ptr<const ef::Sprite> ImgButton;
    bool IsPressed = false;
    ef::Vector2 buttonPosition{0};
    ef::Vector2 buttonPositionInitial{0};

    TouchScreenVal() = default;
    TouchScreenVal(ef::Rect area, TouchPosition position);

    void Initial();
    void Refresh();
    bool OnTouchPress();
    bool OnTouchRelease();
    ef::Vector2 OnDragDirection(bool fixdrag);
    ef::Vector2 OnTouchDirection(bool fixdrag);
    void Draw();

    // The touch's point in the area's top-left screen space.
    static ef::Vector2 topLeftPoint(ef::Vector2 bottomLeft);

  private:
    struct Drags {
        ef::Vector2 last{0};
        ef::Vector2 sum{0};
    };
    Drags readDrags(bool fixdrag);
    std::set<int> seenFingers_;  // touches whose start this area saw, until they end
};
