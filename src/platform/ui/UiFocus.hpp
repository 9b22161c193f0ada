#pragma once
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class Button;
class Engine;

// Moving through and pressing the buttons of whatever panel is up without a pointer: the pad's
// D-pad and A, or the arrow keys, Tab and Return. The buttons in reach are those a tap at their
// centre would reach, on canvases that are `navigable` (the match's HUD is not: its buttons
// have controls of their own). Left and right move a focused slider or toggle instead. The
// focus starts on the panel's `focusFirst` button, else the top left one. The
// focused button carries a highlight ring while the keys or the pad are in use (the renderer
// draws it over every panel); a pointer press hides it again.
class UiFocus : public EngineSystem {
  public:
    UiFocus() { order = -90; }  // after the pointer's presses of this frame
    void inputEvents() override;

    Button* focused() const { return focus_.get(); }
    // Puts the focus on `b` (a page that closes gives it back to the button that opened it).
    void setFocus(Button* b) { focus_ = b; }
    bool highlightShown() const { return shown_ && focus_; }

    // The buttons in reach now, top row first, then left to right.
    static std::vector<Button*> reachable(Engine& engine);
    // The nearest of `among` from `from` in `direction` (screen pixels, y up); null when none.
    static Button* nearestToward(const std::vector<Button*>& among, const Button& from, Vector2 direction);

    static constexpr Color kRingColor{1.0f, 0.84f, 0.25f, 1.0f};
    static constexpr float kRingWidth = 5.0f;  // pixels on the reference screen

  private:
    Ref<Button> focus_;
    bool shown_ = false;
};

}  // namespace ef
