/*
 * Collects raw events in the fed fields of one static InputState, then beginFrame turns them into
 * the touches, edges and pointer events that the getters return for that frame. Held keys, held
 * buttons and the mouse position are not latched and change as soon as they are fed. beginFrame
 * also latches the game pad, so one call covers both. The screen settings at the end are separate
 * state, which Input::reset leaves alone.
 */
#include "platform/input/Input.hpp"

#include <algorithm>
#include <array>

#include "platform/input/GamePad.hpp"

namespace ef {
namespace {
// An entry outlives the release: it stays in raw until beginFrame has shown the finger as Ended.
struct RawFinger {
    int id;
    Vector2 pos;
    bool down;  // pressed in this batch
    bool up;    // released in this batch
    bool moved;
};

struct InputState {
    // Fed between frames.
    std::vector<RawFinger> raw;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyPressedFed{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyReleasedFed{};
    Vector2 mouse{0};
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDownFed{};
    std::array<bool, 3> mouseUpFed{};
    float scrollFed = 0;
    std::vector<Input::PointerEvent> pointerFed;
    // This frame.
    std::vector<Touch> touches;
    std::vector<Vector2> lastPos;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyUp{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    float scroll = 0;
    std::vector<Input::PointerEvent> pointer;
};
InputState& st() {
    static InputState s;
    return s;
}
// Used as an array index without a check, so k must be a real key and not Count.
std::size_t ki(Key k) { return static_cast<std::size_t>(k); }
RawFinger* rawFinger(int id) {
    for (auto& f : st().raw)
        if (f.id == id) return &f;
    return nullptr;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
// An index outside the current touches throws std::out_of_range.
const Touch& Input::getTouch(int i) { return st().touches.at(static_cast<std::size_t>(i)); }
const std::vector<Touch>& Input::touches() { return st().touches; }
bool Input::getKeyDown(Key k) { return st().keyDown[ki(k)]; }
// The down edge is included so that a tap shorter than a frame is still seen once.
bool Input::getKey(Key k) { return st().keyHeld[ki(k)] || st().keyDown[ki(k)]; }
bool Input::getKeyUp(Key k) { return st().keyUp[ki(k)]; }
Vector2 Input::mousePosition() { return st().mouse; }
bool Input::getMouseButton(int b) { return b >= 0 && b < 3 && (st().mouseHeld[b] || st().mouseDown[b]); }
bool Input::getMouseButtonDown(int b) { return b >= 0 && b < 3 && st().mouseDown[b]; }
bool Input::getMouseButtonUp(int b) { return b >= 0 && b < 3 && st().mouseUp[b]; }
float Input::mouseScroll() { return st().scroll; }
const std::vector<Input::PointerEvent>& Input::pointerEvents() { return st().pointer; }

void Input::fingerDown(int id, Vector2 pos) {
    // A finger id still in the list reuses its entry, so each id appears at most once.
    if (RawFinger* f = rawFinger(id)) {
        f->pos = pos;
        f->down = true;
        f->up = false;
    } else {
        st().raw.push_back({id, pos, true, false, false});
    }
    st().pointerFed.push_back({pos, true, id});
}

void Input::fingerMove(int id, Vector2 pos) {
    // A move for a finger that was never pressed is ignored, and so is a release in fingerUp,
    // which then queues no pointer event.
    if (RawFinger* f = rawFinger(id)) {
        f->pos = pos;
        f->moved = true;
    }
}

void Input::fingerUp(int id, Vector2 pos) {
    if (RawFinger* f = rawFinger(id)) {
        f->pos = pos;
        f->up = true;
        st().pointerFed.push_back({pos, false, id});
    }
}

void Input::keyDown(Key k) {
    if (!st().keyHeld[ki(k)]) st().keyPressedFed[ki(k)] = true;
    st().keyHeld[ki(k)] = true;
}
void Input::keyUp(Key k) {
    if (st().keyHeld[ki(k)] || st().keyPressedFed[ki(k)]) st().keyReleasedFed[ki(k)] = true;
    st().keyHeld[ki(k)] = false;
}
void Input::mouseMove(Vector2 pos) { st().mouse = pos; }
void Input::mouseButton(int b, bool down) {
    if (b < 0 || b >= 3) return;
    // Edges come only from a change of state, so feeding the same state twice adds nothing.
    if (down && !st().mouseHeld[b]) st().mouseDownFed[b] = true;
    if (!down && st().mouseHeld[b]) st().mouseUpFed[b] = true;
    st().mouseHeld[b] = down;
}
void Input::scroll(float steps) { st().scrollFed += steps; }

void Input::beginFrame() {
    InputState& s = st();
    // Touches: a finger pressed in this batch is Began; released is Ended (a press and release
    // within one frame shows as Began this frame and Ended the next).
    std::vector<Touch> next;
    next.reserve(s.raw.size());
    for (auto& f : s.raw) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        Vector2 last = f.pos;
        bool known = false;
        // s.touches still holds the previous frame here, which gives the position to measure the
        // movement from.
        for (const auto& old : s.touches)
            if (old.fingerId == f.id) {
                last = old.position;
                known = true;
            }
        t.deltaPosition = known ? f.pos - last : Vector2(0);
        // Began wins over Ended. A finger pressed and released in one batch has both flags: this
        // frame it is Began, the loop below clears down but leaves up, and the next frame reports
        // it as Ended.
        if (f.down || !known) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vector2(0);
        } else if (f.up) {
            t.phase = TouchPhase::Ended;
        } else {
            // Judged by the positions at the two frames, not by the move events: a finger going
            // from 100 to 105 and back to 100 in between is Stationary.
            t.phase = t.deltaPosition != Vector2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        next.push_back(t);
    }
    // Has to come before the erase below, which looks up the phases just worked out.
    s.touches.swap(next);
    // Fingers that began and ended within one batch end next frame.
    for (auto& f : s.raw) {
        if (f.down && f.up) {
            f.down = false;
        } else {
            f.down = false;
            f.moved = false;
        }
    }
    // A released finger leaves only once its Ended touch is in this frame's list; one that shows
    // Began stays for another frame.
    std::erase_if(s.raw, [&](const RawFinger& f) {
        if (!f.up) return false;
        for (const auto& t : s.touches)
            if (t.fingerId == f.id && t.phase == TouchPhase::Ended) return true;
        return false;
    });
    s.keyDown = s.keyPressedFed;
    s.keyUp = s.keyReleasedFed;
    // Clearing the fed edges makes each last one frame; keyHeld is kept, since a key stays down
    // until keyUp.
    s.keyPressedFed = {};
    s.keyReleasedFed = {};
    s.mouseDown = s.mouseDownFed;
    s.mouseUp = s.mouseUpFed;
    s.mouseDownFed = {};
    s.mouseUpFed = {};
    // Steps add up between frames, so feeding 1 and then 2 reads as 3 for one frame.
    s.scroll = s.scrollFed;
    s.scrollFed = 0;
    s.pointer.swap(s.pointerFed);
    // After the swap this holds the previous frame's events, which would otherwise be delivered
    // again.
    s.pointerFed.clear();
    GamePad::beginFrame();
}

void Input::endFrame() {}

void Input::reset() {
    // Held keys and fingers are forgotten without an up edge or an Ended touch.
    st() = InputState{};
    GamePad::reset();
}

namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    int sleepTimeout = -2;  // the system's setting
};
ScreenState& scr() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return scr().width; }
int Screen::height() { return scr().height; }
void Screen::setSize(int w, int h) {
    // Keeps both sides at one pixel or more, so dividing by width or height is never a division by
    // zero: setSize(0, 600) gives 1 by 600.
    scr().width = std::max(1, w);
    scr().height = std::max(1, h);
}
float Screen::dpi() { return scr().dpi; }
void Screen::setDpi(float d) { scr().dpi = d; }
int Screen::sleepTimeout() { return scr().sleepTimeout; }
void Screen::setSleepTimeout(int t) { scr().sleepTimeout = t; }

}  // namespace ef
