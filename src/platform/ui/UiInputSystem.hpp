#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class Button;
class Canvas;
class Engine;
class RectTransform;
class SceneObject;

// Turns this frame's pointer presses into button clicks (the canvases' input receiver). A
// press goes to the topmost element under the point that takes taps; if that is (inside) a
// button that accepts clicks, the button shows pressed, and releasing the pointer over it
// clicks it. UI sits in front of the 3D world.
class UiInputSystem : public EngineSystem {
  public:
    UiInputSystem() { order = -100; }  // before collider pointer events
    void inputEvents() override;

    bool pointerOverButton(int fingerId) const;

    // One element that can be drawn or tapped, in draw order (bottom first).
    struct Element {
        SceneObject* object;
        RectTransform* rect;
        Canvas* canvas;
    };
    // Every visible UI element of the engine's live scenes, bottom first: canvases by
    // sortingOrder, then hierarchy order. The renderer draws this list.
    static std::vector<Element> visibleElements(Engine& engine);
    // The button that a press at `screenPoint` (pixels, bottom-left) would hit; null when the
    // topmost tap-taking element there is not a button, or there is none. `blocked` tells
    // whether any UI element took the point.
    static Button* hitTest(Engine& engine, Vector2 screenPoint, bool* blocked = nullptr);
    // True while a modal panel is up: an image that blocks taps and covers the whole screen,
    // on a canvas of Canvas::kModalOrder or above. Controls of the view hide under one.
    static bool modalShown(const std::vector<Element>& elements);
    // The same from the scenes' objects, without building the element list.
    static bool modalShown(Engine& engine);
    // The objects of the live scenes that can become a modal cover (an image on a modal
    // canvas), found once, and whether one of them covers the screen now: the per-frame form.
    static std::vector<Ref<SceneObject>> modalCandidates(Engine& engine);
    static bool modalShown(const std::vector<Ref<SceneObject>>& candidates);

  private:
    struct Press {
        Ref<Button> button;
        bool onUi = false;
        bool ended = false;
    };
    std::unordered_map<int, Press> presses_;
};

}  // namespace ef
