/*
 * Routes one SDL event at a time to ef::Input, the screen size or the engine's pause and focus
 * events. Mouse and touch share one set of finger ids: fingerFor() hands out an id when a touch
 * begins, looks it up while the touch moves, and handle() frees it when the touch ends. Two flags
 * remember whether the left button is down and whether the application is paused, so that repeated
 * SDL events do not produce repeated engine events.
 */
#include "app/InputMapper.hpp"

#include <SDL.h>

#include "app/Window.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"

namespace {
// Leaves out untouched when it returns false, so a caller must test the result before using the
// key.
bool mapKey(SDL_Keycode k, ef::Key& out) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out = ef::Key::Escape;
            return true;
        case SDLK_SPACE:
            out = ef::Key::Space;
            return true;
        case SDLK_RETURN:
            out = ef::Key::Return;
            return true;
        case SDLK_LEFT:
            out = ef::Key::Left;
            return true;
        case SDLK_RIGHT:
            out = ef::Key::Right;
            return true;
        case SDLK_UP:
            out = ef::Key::Up;
            return true;
        case SDLK_DOWN:
            out = ef::Key::Down;
            return true;
        case SDLK_w:
            out = ef::Key::W;
            return true;
        case SDLK_a:
            out = ef::Key::A;
            return true;
        case SDLK_s:
            out = ef::Key::S;
            return true;
        case SDLK_d:
            out = ef::Key::D;
            return true;
        case SDLK_TAB:
            out = ef::Key::Tab;
            return true;
        default:
            return false;
    }
}

// SDL: 1 left, 2 middle, 3 right. Engine: 0 left, 1 right, 2 middle.
int mapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Other buttons have no engine number; handle() then just moves the pointer.
            return -1;
    }
}
}  // namespace

// The scales turn window points into pixels before y is flipped. With both scales 2 and a drawable
// 1080 high, the point (100, 50) becomes (200, 1080 - 100) = (200, 980).
ef::Vector2 InputMapper::toEngine(float x, float y, float scaleX, float scaleY, int drawableHeight) {
    return {x * scaleX, static_cast<float>(drawableHeight) - y * scaleY};
}

int InputMapper::fingerFor(std::int64_t sdlFinger, bool allocate) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    // Motion and lift events do not allocate, so one whose touch was not seen to begin yields -1
    // and is dropped.
    if (!allocate) return -1;
    // Lowest free id; 0 is the mouse's while its button is held.
    for (int id = 0;; ++id) {
        // With the mouse held and id 1 taken by a touch, the next touch gets 2.
        if (id == kMouseFinger && mouseHeld_) continue;
        bool used = false;
        for (const auto& [k, v] : fingers_) used = used || v == id;
        if (!used) {
            fingers_[sdlFinger] = id;
            return id;
        }
    }
}

bool InputMapper::handle(const SDL_Event& e, Window& window, ef::Engine& engine) {
    auto point = [&](float x, float y) {
        return toEngine(x, y, window.pointScaleX(), window.pointScaleY(), window.height());
    };
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // Refreshed before the size is read, so the screen receives the new one.
                    window.refreshSize();
                    ef::Screen::setSize(window.width(), window.height());
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising and going to the background share this flag, so when both events
                    // arrive for one departure the engine is paused once. Likewise a window
                    // maximised without having been minimised posts no resume.
                    if (!minimised_) engine.postApplicationPause(true);
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (minimised_) engine.postApplicationPause(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.postApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.postApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!minimised_) engine.postApplicationPause(true);
            minimised_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (minimised_) engine.postApplicationPause(false);
            minimised_ = false;
            break;
        case SDL_MOUSEMOTION:
            // SDL also synthesises mouse events from touches. Those touches arrive as finger
            // events below, so taking both would count each one twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            ef::Input::mouseMove(point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            if (mouseHeld_)
                ef::Input::fingerMove(kMouseFinger,
                                      point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const ef::Vector2 p = point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The pointer moves first, so the button change is reported with the pointer already
            // at the click.
            ef::Input::mouseMove(p);
            const int b = mapButton(e.button.button);
            if (b >= 0) ef::Input::mouseButton(b, down);
            if (b == 0) {
                // A finger goes down or up just on a change of the held state, which keeps the
                // pair matched: a release without a press seen here sends no fingerUp.
                if (down && !mouseHeld_) ef::Input::fingerDown(kMouseFinger, p);
                if (!down && mouseHeld_) ef::Input::fingerUp(kMouseFinger, p);
                mouseHeld_ = down;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float y = static_cast<float>(e.wheel.y);
            // With flipped (natural) scrolling SDL reports the opposite sign; negating restores
            // the usual one.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            ef::Input::scroll(y);
            break;
        }
        // Touches scale by the window's pixel size directly, without the point scale: y = 0.25 in
        // a window 1080 high lands at 0.75 * 1080 = 810 from the bottom.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the window, top-left origin.
            const ef::Vector2 p{e.tfinger.x * static_cast<float>(window.width()),
                                (1.0f - e.tfinger.y) * static_cast<float>(window.height())};
            const int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                ef::Input::fingerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                ef::Input::fingerMove(id, p);
            } else {
                ef::Input::fingerUp(id, p);
                // Erased after the lift is reported, which frees the id for the next touch.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives one keyDown.
            if (e.key.repeat) break;
            ef::Key k;
            if (!mapKey(e.key.keysym.sym, k)) break;
            if (e.type == SDL_KEYDOWN) {
                ef::Input::keyDown(k);
            } else {
                ef::Input::keyUp(k);
            }
            break;
        }
        default:
            break;
    }
    return true;
}
