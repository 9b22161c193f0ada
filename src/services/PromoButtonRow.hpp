#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

// Lays the active children of its object out in a centred row (the game buttons of the
// cross-promotion panel), every frame, so buttons added or removed fall into place. Each button
// is `buttonSize` when there is room; with more games than fit, the buttons narrow so the row
// stays inside its rect: the title (a button's second child) folds away first, then the
// button, square, shrinks with its icon (its first child, square at the left).
class PromoButtonRow : public ef::ComponentOf<PromoButtonRow> {
  public:
    static constexpr float kInset = 6;  // canvas units between a button's edge and its parts
    // Narrower than this a title would shrink past reading; the button then shows its icon alone.
    static constexpr float kMinTitleWidth = 100;

    float spacing = 16;            // canvas units between two buttons
    ef::Vector2 buttonSize{0, 0};  // each button's size when there is room; 0 keeps their own

    void update() override;
    void layout();
};
