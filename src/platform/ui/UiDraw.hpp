#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace ef {

// Immediate draw list of the UI-draw pass (onGUI): crosshair, scope and blood overlays, the
// touch knob. Rects are screen pixels with the origin at the TOP LEFT, y down. The list holds
// what was drawn during the current frame's pass; the renderer draws it on top of everything.
class UiDraw {
  public:
    struct Command {
        enum class Kind { Rect, Texture, Label } kind = Kind::Rect;
        Rect rect;  // top-left origin pixels
        Color color{1, 1, 1, 1};
        std::shared_ptr<const Sprite> sprite;  // Texture
        std::string text;                      // Label
        float fontSize = 16;                   // Label, pixels
        TextAnchor alignment = TextAnchor::UpperLeft;
    };

    static void rect(const Rect& r, Color color);
    static void texture(const Rect& r, const std::shared_ptr<const Sprite>& sprite, Color tint = {});
    static void texture(const Rect& r, Color color) { rect(r, color); }
    static void label(const Rect& r, const std::string& text, float size = 16, Color color = {},
                      TextAnchor alignment = TextAnchor::UpperLeft);

    // The commands of the current frame's pass (empty when nothing drew this frame).
    static const std::vector<Command>& commands();
    static void clear();

    // Converts between top-left draw-list rects and bottom-left screen rects.
    static Rect toScreen(const Rect& topLeft, int screenHeight);
};

}  // namespace ef
