#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class Canvas;

// Layout of a UI element inside its parent's rect (the nearest ancestor with a RectTransform,
// or the whole screen under a Canvas). Units are canvas units: the canvas's reference
// resolution (1280x720) scaled to the screen. The object's localScale scales the rect about
// its pivot (punch-scale tweens).
class RectTransform : public ComponentOf<RectTransform> {
  public:
    Vector2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rect, origin bottom-left
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // 0..1 of this rect
    Vector2 anchoredPosition{0};  // pivot's offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span

    // Rect in screen pixels, origin bottom-left, on the current Screen::width/height.
    Rect screenRect() const;
    // Rect in the canvas's units, origin bottom-left of the canvas.
    Rect canvasRect() const;
    // The canvas this element is drawn by (nearest ancestor Canvas, itself included); may be null.
    Canvas* canvas() const;

    // Helpers for scene builders.
    void setAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // Anchored at one point of the parent (e.g. {1, 1} = top right) with the pivot there too.
    void place(Vector2 anchor, Vector2 position, Vector2 size) {
        anchorMin = anchorMax = pivot = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
};

}  // namespace ef
