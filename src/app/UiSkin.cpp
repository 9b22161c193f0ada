#include "app/UiSkin.hpp"

#include <algorithm>

#include "platform/render/Palette.hpp"

UiSkin UiSkin::of(ef::Vector2 size, ef::Color fill, float scale) {
    UiSkin s;
    const float shortSide = std::min(size.x, size.y);
    s.radius = std::min(shortSide * 0.5f, 18.0f * scale);
    s.border = std::min(std::max(1.5f, 2.5f * scale), shortSide * 0.12f);
    // Thin bars and small marks get no shadow: it would read as a smudge.
    if (shortSide >= 20) {
        s.shadowSoftness = 10 * scale;
        s.shadowDrop = 5 * scale;
        s.shadowAlpha = 0.42f * fill.a;
    }
    // The rim is the face lit warm: light on dark panels, a brighter edge on bright buttons.
    constexpr float k = 0.42f;
    const ef::Color rim = ef::Palette::kRim;
    s.rim = {fill.r + (rim.r - fill.r) * k, fill.g + (rim.g - fill.g) * k, fill.b + (rim.b - fill.b) * k,
             std::min(1.0f, fill.a * 1.05f)};
    return s;
}
