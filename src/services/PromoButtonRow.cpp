#include "services/PromoButtonRow.hpp"

#include <algorithm>
#include <vector>

#include "platform/scene/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace {

// Sizes a game button and its parts: the icon square at the left, the title over the rest.
void fit(ef::RectTransform& button, ef::Vector2 size) {
    button.sizeDelta = size;
    const auto& parts = button.object().children();
    const float side = size.y - 2 * PromoButtonRow::kInset;
    if (!parts.empty())
        if (auto* icon = parts[0]->getComponent<ef::RectTransform>()) icon->sizeDelta = {side, side};
    if (parts.size() < 2) return;
    if (auto* title = parts[1]->getComponent<ef::RectTransform>())
        title->sizeDelta = {-(side + 3 * PromoButtonRow::kInset), -2 * PromoButtonRow::kInset};
    // Folded to nothing rather than switched off, so a wider row brings it back as it was.
    const bool room = size.x - size.y - PromoButtonRow::kInset >= PromoButtonRow::kMinTitleWidth;
    parts[1]->transform().localScale = room ? ef::Vector3(1) : ef::Vector3(0, 0, 1);
}

}  // namespace

void PromoButtonRow::update() { layout(); }

void PromoButtonRow::layout() {
    std::vector<ef::RectTransform*> items;
    for (ef::SceneObject* child : object().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* rect = child->getComponent<ef::RectTransform>()) items.push_back(rect);
    }
    if (items.empty()) return;
    const auto gaps = static_cast<float>(items.size() - 1);
    if (buttonSize.x > 0 && buttonSize.y > 0) {
        float width = buttonSize.x;
        if (auto* own = object().getComponent<ef::RectTransform>())
            width = std::min(width,
                             (own->canvasRect().width - spacing * gaps) / static_cast<float>(items.size()));
        // Too narrow for a title: the button goes square round its icon (smaller still if need be).
        const bool titled = width - buttonSize.y - kInset >= kMinTitleWidth;
        const float side = std::min(width, buttonSize.y);
        const ef::Vector2 size = titled ? ef::Vector2{width, buttonSize.y} : ef::Vector2{side, side};
        for (auto* r : items) fit(*r, size);
    }
    float total = spacing * gaps;
    for (auto* r : items) total += r->sizeDelta.x;
    float x = -total / 2;
    for (auto* r : items) {
        r->anchorMin = r->anchorMax = r->pivot = ef::Vector2(0.5f, 0.5f);
        r->anchoredPosition = ef::Vector2(x + r->sizeDelta.x / 2, 0);
        x += r->sizeDelta.x + spacing;
    }
}
