/*
 * Gives the menu scene its own button proportions and short names for the palette on top of the
 * shared UiKit, whose other builders it inherits unchanged.
 */
#pragma once
#include "platform/render/Palette.hpp"
#include "scenes/UiKit.hpp"

// The menu scene's UI builders and palette.
class MenuUiKit : public UiKit {
  public:
    // Menu buttons carry a slightly taller caption than the HUD's.
    static ef::Button& button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color) {
        // The empty braces stand where a click handler would go, so callers add their listener to
        // the returned button.
        return UiKit::button(scene, parent, name, caption, anchor, position, size, color, {}, 0.42f);
    }

    static constexpr ef::Color kEmber = ef::Palette::kEmber;
    static constexpr ef::Color kCharcoal = ef::Palette::kCharcoal;
    static constexpr ef::Color kSlate = ef::Palette::kSlate;
    static constexpr ef::Color kAsh = ef::Palette::kAsh;
    static constexpr ef::Color kCream = ef::Palette::kCream;
    static constexpr ef::Color kNight = ef::Palette::kNight;
};
