#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace ef {
class Scene;
class SceneObject;
class Button;
class Image;
class Text;
}  // namespace ef

// Small builders for the menu scene's screen-space UI, in canvas units (1280x720).
class MenuUiKit {
  public:
    static ef::SceneObject& canvas(ef::Scene& scene, const std::string& name, int sortingOrder);
    // A rectangle of colour placed at `anchor` (0..1 of the parent) with the pivot there too.
    static ef::SceneObject& panel(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                  ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size,
                                  ef::Color color);
    // A rectangle of colour over the whole parent.
    static ef::SceneObject& fullPanel(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                      ef::Color color);
    static ef::Text& label(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                           const std::string& text, ef::Vector2 anchor, ef::Vector2 position,
                           ef::Vector2 size, float fontSize,
                           ef::TextAnchor alignment = ef::TextAnchor::MiddleCenter, ef::Color color = {});
    // A coloured button with a centred caption.
    static ef::Button& button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color);

    static constexpr ef::Color kEmber{0.86f, 0.36f, 0.12f, 1};
    static constexpr ef::Color kCharcoal{0.10f, 0.09f, 0.09f, 0.92f};
    static constexpr ef::Color kAsh{0.78f, 0.74f, 0.70f, 1};
    static constexpr ef::Color kNight{0.03f, 0.03f, 0.05f, 1};
};
