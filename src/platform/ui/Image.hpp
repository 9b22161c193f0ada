#pragma once
#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/ui/UiIcon.hpp"

namespace ef {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// How a plain coloured image is drawn: Auto gives the skin (rounded, bordered, shadowed) to
// everything smaller than the screen and keeps full-screen covers flat. Scope draws the
// rifle scope's lens and reticle over the rect.
enum class ImageLook { Auto, Flat, Panel, Scope };

// A UI picture filling its object's RectTransform: a sprite tinted by `color`, or a plain
// rectangle of `color` when there is no sprite. A Filled image shows only `fillAmount` of
// itself (health bars, timers).
class Image : public ComponentOf<Image> {
  public:
    Image() = default;
    explicit Image(Color c) : color(c) {}

    Color color{1, 1, 1, 1};
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, used when type is Filled
    // Horizontal: 0 = from the left, 1 = from the right. Vertical: 0 = bottom, 1 = top.
    // Radial360: 0 = from the bottom, 1 = right, 2 = top, 3 = left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    bool preserveAspect = false;
    // Blocks taps to what is under it (like a panel). Off for overlays that must let taps through.
    bool raycastTarget = true;

    ImageLook look = ImageLook::Auto;
    UiIcon icon = UiIcon::None;
    IconPlacement iconPlacement = IconPlacement::Centre;
    Color iconColor{1, 1, 1, 1};
};

}  // namespace ef
