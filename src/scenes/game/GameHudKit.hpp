#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace ef {
class Scene;
class SceneObject;
class Button;
class Text;
}  // namespace ef

// Small builders for the game HUD's screen-space UI, in canvas units (1280x720).
class GameHudKit {
  public:
    static ef::SceneObject& canvas(ef::Scene& scene, const std::string& name, int sortingOrder);
    // A rectangle of colour at `anchor` of the parent, with the pivot there too.
    static ef::SceneObject& box(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size, ef::Color color);
    // A rectangle of colour over the whole parent.
    static ef::SceneObject& cover(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                  ef::Color color);
    static ef::Text& label(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                           const std::string& text, ef::Vector2 anchor, ef::Vector2 position,
                           ef::Vector2 size, float fontSize, ef::Color color = {1, 1, 1, 1},
                           ef::TextAnchor alignment = ef::TextAnchor::MiddleCenter);
    // A coloured button with a centred caption; `onClick` runs on every accepted tap.
    static ef::Button& button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color, std::function<void()> onClick = {});

    static constexpr ef::Color kEmber{0.86f, 0.36f, 0.12f, 1};
    static constexpr ef::Color kGold{0.95f, 0.78f, 0.25f, 1};
    static constexpr ef::Color kPanel{0.08f, 0.07f, 0.07f, 0.88f};
    static constexpr ef::Color kShade{0, 0, 0, 0.55f};
    static constexpr ef::Color kStone{0.30f, 0.28f, 0.27f, 0.95f};
    static constexpr ef::Color kBlood{0.55f, 0.02f, 0.02f, 0.55f};
};
