#pragma once
#include "platform/core/Math.hpp"

// The one look of every plain coloured UI element: rounded corners, a warm rim of border and
// a soft drop shadow, all sized by the canvas's scale so a panel looks the same at every
// resolution. Pixels.
struct UiSkin {
    float radius = 0;
    float border = 0;
    float shadowSoftness = 0;
    float shadowDrop = 0;
    float shadowAlpha = 0;
    ef::Color rim;

    // The skin of a `size` element with face colour `fill` on a canvas of `scale`.
    static UiSkin of(ef::Vector2 size, ef::Color fill, float scale);
    // How much a pressed button shrinks about its centre.
    static constexpr float kPressShrink = 0.06f;
    // Seconds a shown panel or a new scene takes to fade in.
    static constexpr float kPanelFadeSeconds = 0.22f;
    static constexpr float kSceneFadeSeconds = 0.45f;
};
