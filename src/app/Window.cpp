/*
 * Owns SDL's video subsystem, the window and its GL context, which are made in that order and
 * released in reverse. open() tries one context profile after another and keeps the first that
 * works. The cached drawable size changes only in refreshSize(), so it has to be called after a
 * resize that did not come through open() or setFullscreen().
 */
#include "app/Window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

Window::~Window() { close(); }

bool Window::startVideo() {
    // A repeated call must not start the subsystems again: SDL counts the starts, and close()
    // gives back just one.
    if (sdlStarted_) return true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    return true;
}

bool Window::open(const Options& o) {
    if (!startVideo()) return false;
    windowedWidth_ = std::max(64, o.width);
    windowedHeight_ = std::max(64, o.height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Desktop GL 3.3 core first, then GLES 3.0: the renderer speaks the subset both share.
    struct Try {
        int profile, major, minor;
        bool gles;
    };
    const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    for (const Try& t : tries) {
        if (o.glesOnly && !t.gles) continue;
        // SDL reads these attributes when it creates the window and context, so they are set
        // before both, and each try makes a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(64, o.width), std::max(64, o.height), flags);
        if (!window_) {
            error_ = std::string("SDL window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            gles_ = t.gles;
            break;
        }
        // Read before the window is destroyed, as later SDL calls may replace the message.
        error_ = std::string("GL context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // error_ now holds the reason of the last try made.
    if (!context_) return false;
    SDL_GL_MakeCurrent(window_, context_);
    // Without vsync, or where it cannot be set (Xvfb), frames run as fast as they are drawn.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    refreshSize();
    // Drops the message of a first try that failed before the second succeeded.
    error_.clear();
    return true;
}

std::string Window::glVersion() const {
    const auto* v = context_ ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    return v ? v : "";
}

void Window::refreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // At least 1, so that dividing by the size stays defined.
    width_ = std::max(1, width_);
    height_ = std::max(1, height_);
}

float Window::pointScaleX() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    // A window 1280 points wide with 2560 drawable pixels gives 2; without a window the scale is
    // 1.
    return w > 0 ? static_cast<float>(width_) / static_cast<float>(w) : 1.0f;
}

float Window::pointScaleY() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h > 0 ? static_cast<float>(height_) / static_cast<float>(h) : 1.0f;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::setFullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in a window, at the size it had (without a window manager it would keep the screen's).
    if (!on) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    refreshSize();
}

void Window::setVsync(bool on) {
    if (window_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// The context goes before its window. Clearing each handle makes a second call harmless, as when
// the destructor follows an explicit close().
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}
