#include "app/PlayerApp.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

#include "app/GlRenderer.hpp"
#include "app/InputMapper.hpp"
#include "app/PadMapper.hpp"
#include "app/Window.hpp"
#include "match/GameOptions.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/Device.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneManager.hpp"

PlayerApp::PlayerApp() = default;
PlayerApp::~PlayerApp() {
    renderer_.reset();  // GL objects go before their context
    if (window_) window_->close();
}

void PlayerApp::screenshot(const std::string& path) { pendingShot_ = path; }

namespace {
struct Stamp {
    double wall, thread, process;
    static double clockMs(clockid_t id) {
        timespec ts{};
        clock_gettime(id, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    }
    static Stamp now() {
        return {clockMs(CLOCK_MONOTONIC), clockMs(CLOCK_THREAD_CPUTIME_ID),
                clockMs(CLOCK_PROCESS_CPUTIME_ID)};
    }
    Stamp operator-(const Stamp& o) const { return {wall - o.wall, thread - o.thread, process - o.process}; }
    Stamp operator+(const Stamp& o) const { return {wall + o.wall, thread + o.thread, process + o.process}; }
};

// The value `share` of the way up the sorted samples (0.5 the median, 0.99 the 99th percentile).
FrameCosts::Cost percentile(const std::vector<Stamp>& v, double share) {
    FrameCosts::Cost c;
    if (v.empty()) return c;
    auto pick = [&](double Stamp::*field) {
        std::vector<double> x;
        x.reserve(v.size());
        for (const Stamp& s : v) x.push_back(s.*field);
        const auto at = static_cast<std::ptrdiff_t>(
            std::min(x.size() - 1, static_cast<std::size_t>(share * static_cast<double>(x.size()))));
        std::nth_element(x.begin(), x.begin() + at, x.end());
        return x[static_cast<std::size_t>(at)];
    };
    c.wallMs = pick(&Stamp::wall);
    c.threadCpuMs = pick(&Stamp::thread);
    c.processCpuMs = pick(&Stamp::process);
    return c;
}

// The player's own failures go to stderr: the game log is switched off in a normal run.
void sayFailure(const std::string& what) {
    std::fprintf(stderr, "emberfall: %s\n", what.c_str());
    ef::Log::write("player: " + what);
}
}  // namespace

// Without a display SDL goes looking for other ways to show a window and may never come back;
// a driver named in SDL_VIDEODRIVER (offscreen, say) is what was asked for.
bool PlayerApp::displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void PlayerApp::sayNoDisplay() {
    sayFailure(
        "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); use --headless, or "
        "SDL_VIDEODRIVER=offscreen for a window off screen");
}

PlayerOptions PlayerApp::withStoredOptions(PlayerOptions o) {
    o.fullscreen = o.fullscreen || GameOptions::get(GameOptions::Item::FullScreen) != 0;
    o.vsync = o.vsync && GameOptions::get(GameOptions::Item::Vsync) != 0;
    return o;
}

bool PlayerApp::openWindow(const PlayerOptions& o) {
    if (window_ && renderer_) {
        ef::Screen::setSize(window_->width(), window_->height());
        return true;
    }
    if (!open(withStoredOptions(o))) return false;
    ef::Screen::setSize(window_->width(), window_->height());
    return true;
}

void PlayerApp::startVideo() {
    if (!displayAvailable() || window_) return;
    window_ = std::make_unique<Window>();
    window_->startVideo();
}

bool PlayerApp::open(const PlayerOptions& o) {
    if (!displayAvailable()) {
        sayNoDisplay();
        return false;
    }
    // The glyph atlas bakes on a worker while SDL and GL start up.
    auto font = std::async(std::launch::async, [] {
        auto f = std::make_unique<FontAtlas>();
        f->load();
        return f;
    });
    // A window started by startVideo() is used; one that was opened before is not.
    if (!window_ || window_->handle() != nullptr) window_ = std::make_unique<Window>();
    Window::Options wo;
    wo.title = o.title;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    // EMBERFALL_GLES=1 runs every window (the tests' too) on the ES 3.0 context phones have.
    const char* forceEs = std::getenv("EMBERFALL_GLES");
    wo.glesOnly = o.gles || (forceEs != nullptr && std::string_view(forceEs) == "1");
    if (!window_->open(wo)) {
        sayFailure("cannot open the window: " + window_->error());
        return false;
    }
    std::unique_ptr<FontAtlas> atlas = font.get();
    if (!atlas->loaded()) {
        sayFailure("cannot read the font " + FontFiles::regular());
        return false;
    }
    ef::Log::write(std::string("player: drawing with ") + (window_->isGles() ? "OpenGL ES: " : "OpenGL: ") +
                   window_->glVersion());
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init(window_->isGles(), std::move(atlas))) {
        sayFailure("cannot start the renderer on the GL context");
        return false;
    }
    input_ = std::make_unique<InputMapper>();
    // The shader compiles and the font bake leave freed driver memory behind: give it back.
    malloc_trim(0);
    return true;
}

FrameCosts PlayerApp::benchmark(const PlayerOptions& o, int frames, int warmupFrames) {
    FrameCosts costs;
    if (!o.engine || frames <= 0) return costs;
    PlayerOptions quiet = o;
    quiet.vsync = false;  // timing the work, not the display's rate
    if (!openWindow(quiet)) return costs;
    ef::Engine& engine = *o.engine;
    // A closed window or a SIGTERM (SDL makes it a quit event) ends the run early, as in play.
    bool stopped = false;
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!input_->handle(e, *window_, engine)) stopped = true;
    };
    std::vector<Stamp> empty, sim, ren, raw, rawLit;
    Stamp draw{};
    engine.setRenderCallback([&] {
        const Stamp t0 = Stamp::now();
        renderer_->render(engine, window_->width(), window_->height());
        draw = Stamp::now() - t0;
    });
    // Every frame counts as done when the GL has finished it.
    for (int i = 0; i < warmupFrames + frames && !engine.quitRequested(); ++i) {
        const bool timed = i >= warmupFrames;
        pump();
        if (stopped) break;
        Stamp t0 = Stamp::now();
        renderer_->renderEmpty(window_->width(), window_->height());
        window_->swap();
        glFinish();
        if (timed) empty.push_back(Stamp::now() - t0);

        t0 = Stamp::now();
        engine.frame(1.0f / 60.0f);
        const Stamp t1 = Stamp::now();
        window_->swap();
        glFinish();
        const Stamp t2 = Stamp::now();
        if (timed) {
            sim.push_back(t1 - t0 - draw);
            ren.push_back(draw + (t2 - t1));
        }

        // The same frame's triangles, kept unseen and untimed, then drawn raw.
        costs.triangles = renderer_->captureTriangles(engine, window_->width(), window_->height());
        glFinish();
        for (const bool lit : {false, true}) {
            t0 = Stamp::now();
            renderer_->renderRaw(window_->width(), window_->height(), lit);
            window_->swap();
            glFinish();
            if (timed) (lit ? rawLit : raw).push_back(Stamp::now() - t0);
        }
    }
    engine.setRenderCallback({});
    costs.frames = static_cast<int>(sim.size());
    costs.empty = percentile(empty, 0.5);
    costs.simulation = percentile(sim, 0.5);
    costs.render = percentile(ren, 0.5);
    costs.raw = percentile(raw, 0.5);
    costs.emptyP99 = percentile(empty, 0.99);
    costs.renderP99 = percentile(ren, 0.99);
    costs.rawP99 = percentile(raw, 0.99);
    costs.rawLit = percentile(rawLit, 0.5);
    costs.rawLitP99 = percentile(rawLit, 0.99);
    costs.drawCalls = renderer_->stats().drawCalls;
    return costs;
}

void PlayerApp::applyWindowOptions(FramePacer& pacer) {
    const std::uint64_t now = GameOptions::revision();
    if (now == appliedOptions_) return;
    const bool first = appliedOptions_ == ~0ull;
    appliedOptions_ = now;
    pacer.setCap(GameOptions::get(GameOptions::Item::FrameCap));
    if (first) return;  // the window opened with the rest
    window_->setFullscreen(GameOptions::get(GameOptions::Item::FullScreen) != 0);
    window_->setVsync(GameOptions::get(GameOptions::Item::Vsync) != 0);
    window_->refreshSize();
    ef::Screen::setSize(window_->width(), window_->height());
}

int PlayerApp::run(const PlayerOptions& o) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - began).count(); };
    if (!o.engine) {
        sayFailure("no game to run");
        return 1;
    }
    ef::Engine& engine = *o.engine;
    if (!openWindow(o)) return 1;
    engine.setRenderCallback(
        [this, &engine] { renderer_->render(engine, window_->width(), window_->height()); });

    quit_ = false;
    auto last = Clock::now();
    long long frames = 0;
    bool screenSaverOff = false;
    FramePacer pacer;
    appliedOptions_ = ~0ull;
    while (!quit_ && !engine.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!(pads_ && pads_->handle(e)) && !input_->handle(e, *window_, engine)) quit_ = true;
        applyWindowOptions(pacer);
        if (const double wait = pacer.waitBeforeNextFrame(seconds(Clock::now())); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        if (quit_) break;
        if (ef::Device::keepScreenOn() != screenSaverOff) {
            screenSaverOff = ef::Device::keepScreenOn();
            if (screenSaverOff) {
                SDL_DisableScreenSaver();
            } else {
                SDL_EnableScreenSaver();
            }
        }
        const auto now = Clock::now();
        const double dt = frames == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        if (o.onFrame) o.onFrame(seconds(now));
        engine.frame(static_cast<float>(dt));
        if (!pendingShot_.empty()) {
            renderer_->saveScreenshot(pendingShot_, window_->width(), window_->height());
            pendingShot_.clear();
        }
        window_->swap();
        if (frames == 0) {
            firstFrameMs_ = seconds(Clock::now()) * 1000.0;
            // Looking for controllers waits for the device scan: after the first frame is on
            // screen. Those already plugged in arrive as "added" events then.
            pads_ = std::make_unique<PadMapper>();
        }
        // A scene load frees the old scene's objects and meshes: once the new scene has drawn
        // its first frame, hand the freed pages back instead of keeping them resident.
        const ef::Scene* scene = &engine.scenes().active();
        if (scene != lastScene_) {
            if (frames > 0) malloc_trim(0);
            lastScene_ = scene;
        }
        ++frames;
        if (o.maxFrames > 0 && frames >= o.maxFrames) break;
    }
    engine.setRenderCallback({});
    return 0;
}
