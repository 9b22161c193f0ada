#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "app/Cli.hpp"
#include "app/GameRuntime.hpp"
#include "app/OpenALAudioBackend.hpp"
#include "app/PlayerApp.hpp"
#include "app/RunInputs.hpp"
#include "app/ScriptPlayer.hpp"
#include "app/StateDump.hpp"
#include "match/SceneIndices.hpp"
#include "platform/audio/AudioBackend.hpp"
#include "platform/net/HttpClient.hpp"

namespace {
// The game saves and closes first; then the sound device and the window close side by side,
// each waiting on its own library's threads.
void closeGame(GameRuntime& rt, std::unique_ptr<PlayerApp> app) {
    rt.shutdown();
    std::thread audio([] { ef::AudioBackend::setCurrent(nullptr); });
    app.reset();
    audio.join();
}
}  // namespace

// The windowed player: the same run set-up as headless, on the real clock, drawn and heard.
int runPlayer(const CliOptions& o) {
    std::string error;
    // Recordings are frame-exact only on the fixed headless clock.
    if (!o.record.empty() || !o.replay.empty()) {
        std::fprintf(stderr, "emberfall: --record and --replay need --headless (the fixed frame clock)\n");
        return 2;
    }
    if (!PlayerApp::displayAvailable()) {
        PlayerApp::sayNoDisplay();
        return 1;
    }
    CliOptions opts = o;
    std::unique_ptr<RunInputs> inputs = RunInputs::create(opts, error);
    if (!inputs) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    // The menu asks for the games catalogue on its first frame: the web library and its TLS
    // libraries load beside the window's opening rather than inside that frame (not when told
    // to stay offline).
    std::future<void> web;
    if (o.scene.value_or(SceneIndex::Menu) == SceneIndex::Menu && o.online.value_or(true))
        web = std::async(std::launch::async, &ef::HttpClient::loadLibrary);
    // The settings and the preferences are read on a worker while SDL's video starts here: the
    // window waits for the stored options, the display connection does not.
    auto app = std::make_unique<PlayerApp>();
    auto prepared = std::async(std::launch::async, [&o, &error] { return GameRuntime::prepare(o, error); });
    app->startVideo();
    auto rt = prepared.get();
    if (!rt) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    PlayerOptions po;
    po.width = o.width;
    po.height = o.height;
    po.fullscreen = o.fullscreen;
    po.vsync = o.vsync;
    po.gles = o.gles;
    po = PlayerApp::withStoredOptions(po);
    if (o.benchFrames > 0) po.vsync = false;  // timing the work, not the display's rate
    // The sound device and the first scene get ready on a worker while the window and its GL
    // start here: neither waits for the other, and the window touches no game state meanwhile.
    auto game = std::async(std::launch::async, [&rt] {
        // The game log is switched off in a normal run: the player says this on stderr itself.
        std::string audioFailure;
        if (auto al = ef::OpenALAudioBackend::create(nullptr, &audioFailure)) {
            ef::AudioBackend::setCurrent(std::move(al));
        } else {
            std::fprintf(stderr, "emberfall: audio: %s\n", audioFailure.c_str());
        }
        rt->start();
    });
    const bool opened = app->open(po);
    game.get();
    if (web.valid()) web.get();
    // The window's failure is said; the game was readied for nothing and closes as it would.
    if (!opened) {
        closeGame(*rt, std::move(app));
        return 1;
    }
    po.engine = &rt->engine();
    if (o.benchFrames > 0) {
        // Frame costs of the running scene (the match with --scene 1), interleaved round by round
        // with an empty clear-and-swap and a raw draw of the same triangles.
        const FrameCosts c = app->benchmark(po, o.benchFrames, 600);
        if (c.frames == 0) {
            std::fprintf(stderr, "bench: stopped before the first timed round\n");
            closeGame(*rt, std::move(app));
            return 1;
        }
        auto row = [](const char* what, const FrameCosts::Cost& k, const FrameCosts::Cost& p99) {
            std::printf("%-22s wall %7.3f ms (p99 %7.3f)   main-thread CPU %7.3f ms   process CPU %7.3f ms\n",
                        what, k.wallMs, p99.wallMs, k.threadCpuMs, k.processCpuMs);
        };
        std::printf("median of %d interleaved rounds at %dx%d, %d draw calls, %zu triangles\n", c.frames,
                    o.width, o.height, c.drawCalls, c.triangles);
        row("empty clear+swap", c.empty, c.emptyP99);
        row("raw draw, flat", c.raw, c.rawP99);
        row("raw draw, lit", c.rawLit, c.rawLitP99);
        row("render", c.render, c.renderP99);
        std::printf("%-22s wall %7.3f ms\n", "simulation", c.simulation.wallMs);
        auto ratio = [](const char* what, const FrameCosts::Cost& a, const FrameCosts::Cost& b) {
            if (b.wallMs > 0 && b.processCpuMs > 0)
                std::printf("%-26s %.2fx wall, %.2fx process CPU\n", what, a.wallMs / b.wallMs,
                            a.processCpuMs / b.processCpuMs);
        };
        ratio("render / empty frame:", c.render, c.empty);
        ratio("render / raw draw, lit:", c.render, c.rawLit);
        ratio("render / raw draw, flat:", c.render, c.raw);
        if (c.render.wallMs > 0)
            std::printf("%-26s %.2fx\n", "render p99 / median:", c.renderP99.wallMs / c.render.wallMs);
        closeGame(*rt, std::move(app));
        return 0;
    }
    if (ScriptPlayer* script = inputs->script()) {
        script->onScreenshot = [&app](const std::string& path) { app->screenshot(path); };
        script->condition = [&rt](const std::string& name) { return gameConditionHolds(rt->engine(), name); };
    }
    long long frame = 0;
    double last = 0;
    po.onFrame = [&](double t) {
        const double dt = frame == 0 ? 1.0 / 60.0 : t - last;
        last = t;
        rt->applyQaLives();
        if (!inputs->beforeFrame(rt->engine(), frame++, t, dt)) app->quit();
    };
    const int rc = app->run(po);
    if (!o.dumpState.empty() && !writeStateDump(rt->engine(), o.dumpState)) {
        std::fprintf(stderr, "emberfall: cannot write %s\n", o.dumpState.c_str());
    }
    closeGame(*rt, std::move(app));
    return rc;
}
