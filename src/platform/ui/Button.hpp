#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class Scene;

// A tappable UI element on its object's RectTransform (its Image, if any, is what it looks
// like). A tap that goes down and comes up on it clicks it. A button ignores clicks while its
// component is disabled, its object inactive, or it is not interactable.
class Button : public ComponentOf<Button> {
  public:
    // Click listeners. Listeners must hold Ref<> handles, never raw pointers to components
    // that can die. Listeners added or removed during a click take effect on the next click.
    class ClickEvent {
      public:
        void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
        void removeAllListeners() { listeners_.clear(); }
        void invoke() const;
        std::size_t listenerCount() const { return listeners_.size(); }

      private:
        std::vector<std::function<void()>> listeners_;
    };

    bool interactable = true;
    // Where the pad's focus starts when this button is in reach (the panel's main button).
    bool focusFirst = false;
    // Whether a click also gives the game's click feedback; off where the action is its own
    // sound (the rifle's shot).
    bool feedback = true;
    ClickEvent onClick;
    // The look: the button's Image colour is multiplied by one of these.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.70f, 0.70f, 0.70f, 1};
    Color disabledColor{0.60f, 0.60f, 0.60f, 0.5f};

    // What a tap does: runs the listeners when the button takes clicks; returns whether it did.
    bool click();
    bool acceptsClicks() const;
    // Whether a finger could tap it now: it takes clicks and a tap at its centre reaches it
    // (its canvas drawn and taking taps, nothing that takes taps over it).
    bool tappable() const;
    // A script's or a recording's press: clicks only what a finger could tap now.
    bool press();
    // True while a pointer that went down on this button is held.
    bool pressed() const { return pressed_; }
    void setPressed(bool on);
    // How far the press animation is in, 0..1: 1 while held, easing back out over kPressSeconds
    // of real time after a release or a click.
    float pressAmount() const;
    static constexpr float kPressSeconds = 0.16f;
    // The tint the look uses now (normal, pressed or disabled).
    Color currentTint() const;

    void awake() override;  // makes sure the engine's UI input system runs
    void onDisable() override { pressed_ = false; }

  private:
    bool pressed_ = false;
    double releasedAt_ = -1;  // real time of the last release or click
};

namespace ui {
// The Button on an active, live object of `scene` named `name`; null when none.
Button* findButton(const Scene& scene, std::string_view name);
// True while the finger's press began on a UI button (or another element that takes taps).
bool pointerOverButton(int fingerId);
// Runs on every accepted click of every button with `feedback` on, after its listeners, so it
// sounds in the state the click left (a pause, the sound switched on); the click sound of the
// whole game goes here. An empty function turns it off. Set by the one who owns the sounds.
void setClickFeedback(std::function<void(const Button&)> feedback);
}  // namespace ui

}  // namespace ef
