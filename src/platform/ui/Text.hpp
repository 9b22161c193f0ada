#pragma once
#include <string>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace ef {

// A UI label in its object's RectTransform. Lines wrap at the rect's width; "\n" breaks too.
class Text : public ComponentOf<Text> {
  public:
    Text() = default;
    explicit Text(std::string t, float size = 24, Color c = {})
        : text(std::move(t)), fontSize(size), color(c) {}

    std::string text;     // UTF-8
    float fontSize = 24;  // canvas units (line height is about 1.2 times this)
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    // Labels that name one group (the titles of a row) are drawn at one size: the smallest
    // any of them fits its box at. Empty: the label fits on its own.
    std::string sizeGroup;
    bool raycastTarget = false;  // labels let taps through to what is under them
};

}  // namespace ef
