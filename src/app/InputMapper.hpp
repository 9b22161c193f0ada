#pragma once
#include <cstdint>
#include <map>

#include "platform/core/Math.hpp"

union SDL_Event;
class Window;
namespace ef {
class Engine;
}

// Turns SDL events into the engine's input: a left-button drag is one touch (finger 0), SDL
// finger events are touches of their own, the wheel, right button and keys go through as they
// are, and Escape and the Android back button are both the back key. Positions become the
// engine's bottom-left screen pixels here. Minimising or leaving the window posts the
// application pause and focus events.
class InputMapper {
  public:
    static constexpr int kMouseFinger = 0;

    // Returns false when the event asks the player to close.
    bool handle(const SDL_Event& e, Window& window, ef::Engine& engine);

    // SDL's top-left point in window points to engine pixels (bottom-left origin).
    static ef::Vector2 toEngine(float x, float y, float scaleX, float scaleY, int drawableHeight);

  private:
    int fingerFor(std::int64_t sdlFinger, bool allocate);
    bool mouseHeld_ = false;
    bool minimised_ = false;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> engine finger id
};
