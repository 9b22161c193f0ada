#pragma once
#include "scenes/UiKit.hpp"

// The menu scene's UI builders and palette.
class MenuUiKit : public UiKit {
  public:
    // Menu buttons carry a slightly taller caption than the HUD's.
    static ef::Button& button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color) {
        return UiKit::button(scene, parent, name, caption, anchor, position, size, color, {}, 0.42f);
    }

    static constexpr ef::Color kEmber{0.86f, 0.36f, 0.12f, 1};
    static constexpr ef::Color kCharcoal{0.10f, 0.09f, 0.09f, 0.92f};
    static constexpr ef::Color kAsh{0.78f, 0.74f, 0.70f, 1};
    static constexpr ef::Color kNight{0.03f, 0.03f, 0.05f, 1};
};
