#pragma once
#include <string>

#include "platform/engine/EngineSystem.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class SceneObject;
class Text;

// The in-game toast of platforms without the system's own: one short line for a long toast's
// length of real time. Each engine keeps the one on screen now; a newer one replaces it.
class Toast : public EngineSystem {
  public:
    static constexpr float kLongSeconds = 3.5f;

    // Shows `text` from now on in the current engine (nothing without one).
    static void show(const std::string& text, float seconds = kLongSeconds);
    // The text on screen now; empty when none.
    static std::string current();

  private:
    std::string text_;
    double until_ = 0;
};

// Draws the current toast: shows `panel` with `text` while there is one. Put it on a canvas above
// every panel.
class ToastView : public ComponentOf<ToastView> {
  public:
    Ref<SceneObject> panel;
    Ref<Text> text;

    void update() override;
};

}  // namespace ef
