#include "app/PlayerApp.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "app/GlRenderer.hpp"
#include "app/InputMapper.hpp"
#include "app/Window.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/Device.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"

PlayerApp::PlayerApp() = default;
PlayerApp::~PlayerApp() {
    renderer_.reset();  // GL objects go before their context
    if (window_) window_->close();
}

void PlayerApp::screenshot(const std::string& path) { pendingShot_ = path; }

namespace {
double cpuNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}
double wallNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
}  // namespace

bool PlayerApp::openWindow(const PlayerOptions& o) {
    window_ = std::make_unique<Window>();
    Window::Options wo;
    wo.title = o.title;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    if (!window_->open(wo)) {
        ef::Log::write("player: cannot open the window: " + window_->error());
        return false;
    }
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init(window_->isGles())) {
        ef::Log::write("player: cannot start the renderer");
        return false;
    }
    input_ = std::make_unique<InputMapper>();
    ef::Screen::setSize(window_->width(), window_->height());
    return true;
}

FrameCosts PlayerApp::benchmark(const PlayerOptions& o, int frames, int warmupFrames) {
    FrameCosts costs;
    if (!o.engine || frames <= 0) return costs;
    PlayerOptions quiet = o;
    quiet.vsync = false;  // timing the work, not the display's rate
    if (!openWindow(quiet)) return costs;
    ef::Engine& engine = *o.engine;
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->handle(e, *window_, engine);
    };
    std::vector<double> emptyW, emptyC, simW, simC, renW, renC;
    for (int i = 0; i < warmupFrames + frames; ++i) {
        pump();
        const double w0 = wallNowMs(), c0 = cpuNowMs();
        renderer_->renderEmpty(window_->width(), window_->height());
        window_->swap();
        if (i >= warmupFrames) {
            emptyW.push_back(wallNowMs() - w0);
            emptyC.push_back(cpuNowMs() - c0);
        }
    }
    double drawW = 0, drawC = 0;
    engine.setRenderCallback([&] {
        const double w0 = wallNowMs(), c0 = cpuNowMs();
        renderer_->render(engine, window_->width(), window_->height());
        drawW = wallNowMs() - w0;
        drawC = cpuNowMs() - c0;
    });
    for (int i = 0; i < warmupFrames + frames && !engine.quitRequested(); ++i) {
        pump();
        const double w0 = wallNowMs(), c0 = cpuNowMs();
        engine.frame(1.0f / 60.0f);
        const double w1 = wallNowMs(), c1 = cpuNowMs();
        window_->swap();
        const double w2 = wallNowMs(), c2 = cpuNowMs();
        if (i >= warmupFrames) {
            simW.push_back(w1 - w0 - drawW);
            simC.push_back(c1 - c0 - drawC);
            renW.push_back(drawW + (w2 - w1));
            renC.push_back(drawC + (c2 - c1));
        }
    }
    engine.setRenderCallback({});
    costs.frames = static_cast<int>(simW.size());
    costs.emptyWallMs = median(emptyW);
    costs.emptyCpuMs = median(emptyC);
    costs.simulationWallMs = median(simW);
    costs.simulationCpuMs = median(simC);
    costs.renderWallMs = median(renW);
    costs.renderCpuMs = median(renC);
    costs.drawCalls = renderer_->stats().drawCalls;
    return costs;
}

int PlayerApp::run(const PlayerOptions& o) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - began).count(); };
    if (!o.engine) {
        ef::Log::write("player: no game to run");
        return 1;
    }
    ef::Engine& engine = *o.engine;
    if (!openWindow(o)) return 1;
    engine.setRenderCallback([this, &engine] { renderer_->render(engine, window_->width(), window_->height()); });

    quit_ = false;
    auto last = Clock::now();
    long long frames = 0;
    bool screenSaverOff = false;
    while (!quit_ && !engine.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!input_->handle(e, *window_, engine)) quit_ = true;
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
        if (frames == 0) firstFrameMs_ = seconds(Clock::now()) * 1000.0;
        ++frames;
        if (o.maxFrames > 0 && frames >= o.maxFrames) break;
    }
    engine.setRenderCallback({});
    return 0;
}
