#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/FramePacer.hpp"

namespace ef {
class Engine;
}

class Window;
class GlRenderer;
class InputMapper;
class PadMapper;

struct PlayerOptions {
    ef::Engine* engine = nullptr;  // the game to run (scenes registered, first scene loaded)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Emberfall";
    // Called once per loop pass before the engine's frame, with real seconds since run() began
    // (the script player feeds its inputs here).
    std::function<void(double realTime)> onFrame;
    // Stops after this many frames (0 = until the window closes or the engine asks to quit).
    long long maxFrames = 0;
};

// Median costs of one frame, milliseconds: wall-clock time, CPU time of the main thread, and
// CPU time of the whole process (a software rasteriser's worker threads included).
struct FrameCosts {
    struct Cost {
        double wallMs = 0, threadCpuMs = 0, processCpuMs = 0;
    };
    int frames = 0;
    Cost empty;         // clear and swap only
    Cost simulation;    // the engine's frame without drawing
    Cost render;        // drawing the frame and the swap
    int drawCalls = 0;  // of the last game frame
};

// The desktop player: opens the window, maps SDL input to the engine's, runs the frame loop
// on the real clock and draws every frame.
class PlayerApp {
  public:
    PlayerApp();
    ~PlayerApp();
    PlayerApp(const PlayerApp&) = delete;
    PlayerApp& operator=(const PlayerApp&) = delete;

    // Returns the process exit code: 0 after a normal quit, 1 when no window could be opened.
    int run(const PlayerOptions& options);
    // Writes the next drawn frame to a PNG at `path` (taken after that frame is drawn).
    void screenshot(const std::string& path);
    // Opens the window, times `frames` empty clear-and-swap frames, then `frames` frames of
    // the game on a fixed 1/60 s clock (after `warmupFrames` untimed ones).
    FrameCosts benchmark(const PlayerOptions& options, int frames, int warmupFrames = 60);
    // Asks the loop to end after the current frame.
    void quit() { quit_ = true; }

    // Milliseconds from run() to the first frame on screen (0 before it).
    double firstFrameMilliseconds() const { return firstFrameMs_; }

    // Whether a window can be asked for: a display, or a video driver named in SDL_VIDEODRIVER.
    static bool displayAvailable();
    // Says on stderr that there is none, and how to run without one.
    static void sayNoDisplay();

  private:
    bool openWindow(const PlayerOptions& options);
    // Puts the player's window options (full screen, vsync, frame cap) into effect.
    void applyWindowOptions(FramePacer& pacer);
    std::uint64_t appliedOptions_ = ~0ull;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<PadMapper> pads_;
    std::string pendingShot_;
    const void* lastScene_ = nullptr;  // the scene drawn last frame, to notice a load
    bool quit_ = false;
    double firstFrameMs_ = 0;
};
