#pragma once
#include <string>

struct SDL_Window;

// The SDL2 window with its GL context (OpenGL 3.3 core, or OpenGL ES 3.0 where that is all
// there is). Sizes are drawable pixels.
class Window {
  public:
    struct Options {
        std::string title = "Emberfall";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        bool glesOnly = false;  // skip desktop GL: OpenGL ES 3.0 or nothing
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video (the display connection and its input method) ahead of open(); false,
    // with the reason in error(), when it cannot. open() starts it itself when this was not called.
    bool startVideo();
    // False (with the reason in error()) when no window or GL context could be made.
    bool open(const Options& options);
    void close();
    void swap();
    // Full screen (at the desktop's size) or windowed; vsync on or off. Both keep the GL context.
    void setFullscreen(bool on);
    void setVsync(bool on);

    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }
    // Window points to drawable pixels (differs on high-DPI screens).
    float pointScaleX() const;
    float pointScaleY() const;
    void refreshSize();
    bool isGles() const { return gles_; }
    // The context's own words for itself ("OpenGL ES 3.0 Mesa ..."), for the log.
    std::string glVersion() const;
    const std::string& error() const { return error_; }
    SDL_Window* handle() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    int windowedWidth_ = 1280, windowedHeight_ = 720;
    bool gles_ = false;
    bool sdlStarted_ = false;
    std::string error_;
};
