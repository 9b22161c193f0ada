#include "services/PromoButtonRow.hpp"

#include <vector>

#include "platform/scene/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

void PromoButtonRow::update() { layout(); }

void PromoButtonRow::layout() {
    std::vector<ef::RectTransform*> items;
    for (ef::SceneObject* child : object().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* rect = child->getComponent<ef::RectTransform>()) items.push_back(rect);
    }
    float total = 0;
    for (auto* r : items) total += r->sizeDelta.x;
    if (!items.empty()) total += spacing * static_cast<float>(items.size() - 1);
    float x = -total / 2;
    for (auto* r : items) {
        r->anchorMin = r->anchorMax = r->pivot = ef::Vector2(0.5f, 0.5f);
        r->anchoredPosition = ef::Vector2(x + r->sizeDelta.x / 2, 0);
        x += r->sizeDelta.x + spacing;
    }
}
