#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

// Root of a screen-space UI tree, drawn over the 3D world. Canvases with a higher
// sortingOrder are drawn (and take taps) on top; inside one canvas, later children are on top.
class Canvas : public ComponentOf<Canvas> {
  public:
    int sortingOrder = 0;
    // Canvases from this order up hold modal panels (pause, game over, offers, videos): while
    // one of them covers the screen, the view's own overlays (crosshair, touch plate) hide.
    static constexpr int kModalOrder = 20;
    float referenceWidth = 1280;
    float referenceHeight = 720;
    // How the reference screen maps onto the real one. Match: 0 = scale with the screen's
    // width, 1 = with its height, between = a blend (as a log). Shrink: the whole reference
    // screen fits (the smaller of the two), so nothing laid out inside it crowds or leaves the
    // screen; the wider or taller screen gets the room at its edges.
    enum class ScreenMatch { Match, Shrink };
    ScreenMatch screenMatch = ScreenMatch::Match;
    float matchWidthOrHeight = 0.5f;
    // Whether the pad's D-pad and the arrow keys move through its buttons (UiFocus).
    bool navigable = true;

    // Canvas units to screen pixels on the current screen.
    float scaleFactor() const;
    static float scaleFactor(float referenceWidth, float referenceHeight, float match, int screenW,
                             int screenH);
    static float shrinkFactor(float referenceWidth, float referenceHeight, int screenW, int screenH);

    void awake() override;  // makes sure the engine's UI input system runs
};

}  // namespace ef
