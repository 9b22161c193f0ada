#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};       // screen pixels, origin at the bottom left, y up
    Vector2 deltaPosition{0};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Space, Return, Left, Right, Up, Down, W, A, S, D, Tab, Count };

// This frame's input. The app (or a script, or a test) feeds raw events between frames; the
// engine turns them into touches with phases, key edges and pointer state for one frame.
class Input {
  public:
    static int touchCount();
    static const Touch& getTouch(int i);
    static const std::vector<Touch>& touches();
    static bool getKeyDown(Key k);  // went down in this frame
    static bool getKey(Key k);
    static bool getKeyUp(Key k);
    static Vector2 mousePosition();  // bottom-left origin, like touches
    static bool getMouseButton(int b);
    static bool getMouseButtonDown(int b);
    static bool getMouseButtonUp(int b);
    static float mouseScroll();  // wheel steps this frame

    // Feeding (between frames). Positions in bottom-left screen pixels.
    static void fingerDown(int fingerId, Vector2 pos);
    static void fingerMove(int fingerId, Vector2 pos);
    static void fingerUp(int fingerId, Vector2 pos);
    static void keyDown(Key k);
    static void keyUp(Key k);
    static void mouseMove(Vector2 pos);
    static void mouseButton(int b, bool down);
    static void scroll(float steps);

    // Engine side: latch fed events into this frame's state / retire them after the frame.
    static void beginFrame();
    static void endFrame();
    static void reset();
    // Pointer presses and releases this frame (for pointer down/up on colliders and UI clicks).
    struct PointerEvent {
        Vector2 position;
        bool down;
        int fingerId;
    };
    static const std::vector<PointerEvent>& pointerEvents();
};

// The screen the game draws to.
class Screen {
  public:
    static int width();
    static int height();
    static void setSize(int w, int h);
    static float dpi();
    static void setDpi(float d);
    static constexpr int kNeverSleep = -1;
    static int sleepTimeout();
    static void setSleepTimeout(int t);
};

}  // namespace ef
