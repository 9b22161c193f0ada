#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/ui/TextAnchor.hpp"
#include "platform/ui/UiIcon.hpp"

namespace ef {
class Scene;
class SceneObject;
class Button;
class Text;
}  // namespace ef

// Small builders for screen-space UI, in canvas units (1280x720), shared by the menu and the HUD.
class UiKit {
  public:
    // The reference screen fits whole on every screen (a 4:3 or a 21:9 one too): what is laid
    // out inside 1280x720 never crowds, and what is anchored to an edge or corner stays there.
    static ef::SceneObject& canvas(ef::Scene& scene, const std::string& name, int sortingOrder);
    // A rectangle of colour at `anchor` (0..1 of the parent), with the pivot there too.
    static ef::SceneObject& box(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size, ef::Color color);
    // A rectangle of colour over the whole parent.
    static ef::SceneObject& cover(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                  ef::Color color);
    static ef::Text& label(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                           const std::string& text, ef::Vector2 anchor, ef::Vector2 position,
                           ef::Vector2 size, float fontSize, ef::Color color = {1, 1, 1, 1},
                           ef::TextAnchor alignment = ef::TextAnchor::MiddleCenter);
    // A coloured button with a centred bold caption `captionScale` of its height tall; `onClick`
    // runs on every accepted tap.
    static ef::Button& button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color, std::function<void()> onClick = {},
                              float captionScale = 0.4f);
    // Gives a button a code-drawn icon in its caption's colour: in place of the caption
    // (Centre: the words go), or on its left with the caption moved over beside it (Left).
    static void setIcon(ef::Button& button, ef::UiIcon icon,
                        ef::IconPlacement placement = ef::IconPlacement::Centre);
    // The in-game toast's canvas, drawn above every panel; it lets taps through. Its slim band
    // of `size` sits at `anchor` + `position`, where the scene keeps a gap between its controls;
    // a long message shrinks, then wraps, to fit it.
    static ef::SceneObject& toastCanvas(ef::Scene& scene, ef::Vector2 anchor, ef::Vector2 position,
                                        ef::Vector2 size = {760, 52});
};
