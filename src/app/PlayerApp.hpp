#pragma once
#include <cstddef>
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
    bool gles = false;  // OpenGL ES 3.0 only, not desktop GL first
    std::string title = "Emberfall";
    // Called once per loop pass before the engine's frame, with real seconds since run() began
    // (the script player feeds its inputs here).
    std::function<void(double realTime)> onFrame;
    // Stops after this many frames (0 = until the window closes or the engine asks to quit).
    long long maxFrames = 0;
};

// Costs of one frame, milliseconds: wall-clock time, CPU time of the main thread, and CPU
// time of the whole process (a software rasteriser's worker threads included); the median
// and the 99th percentile over the rounds.
struct FrameCosts {
    struct Cost {
        double wallMs = 0, threadCpuMs = 0, processCpuMs = 0;
    };
    int frames = 0;   // rounds: each an empty frame, a game frame and a raw draw, in turn
    Cost empty;       // clear and swap only
    Cost simulation;  // the engine's frame without drawing
    Cost render;      // drawing the game frame and the swap
    Cost raw;         // the same triangles in one call with a pass-through shader, and the swap
    Cost rawLit;      // the same, with the world's per-pixel light and fog
    Cost emptyP99, renderP99, rawP99, rawLitP99;
    int drawCalls = 0;          // of the last game frame
    std::size_t triangles = 0;  // of the last game frame, as the rasteriser got them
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
    // Opens the window first unless open() did.
    int run(const PlayerOptions& options);
    // The player's stored full-screen and vsync options folded into `options` (the command
    // line's --fullscreen and --no-vsync win). Reads the preferences.
    static PlayerOptions withStoredOptions(PlayerOptions options);
    // Starts the display connection ahead of open(), which then makes the window on it: the
    // settings and preferences may be read on another thread meanwhile. open() says a failure.
    void startVideo();
    // Opens the window and readies the renderer with `options` as they are: it reads neither
    // the preferences nor the game, so the first scene may load on another thread meanwhile.
    // False (said on stderr) when it cannot.
    bool open(const PlayerOptions& options);
    // Writes the next drawn frame to a PNG at `path` (taken after that frame is drawn).
    void screenshot(const std::string& path);
    // Opens the window and times `frames` rounds (after `warmupFrames` untimed ones), each an
    // empty clear-and-swap, a frame of the game on a fixed 1/60 s clock, and a raw draw of
    // that frame's triangles: interleaved, so a change in the machine's load lands on all three.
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
    // Opens the window unless open() did, and gives the game the screen's size.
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
