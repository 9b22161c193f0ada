#include <cstdio>

#include "app/Cli.hpp"
#include "app/GameRuntime.hpp"
#include "app/OpenALAudioBackend.hpp"
#include "app/PlayerApp.hpp"
#include "app/ScriptPlayer.hpp"
#include "app/StateDump.hpp"
#include "platform/audio/AudioBackend.hpp"

// The windowed player: the same run set-up as headless, on the real clock, drawn and heard.
int runPlayer(const CliOptions& o) {
    std::string error;
    std::unique_ptr<ScriptPlayer> script;
    if (!o.script.empty()) {
        script = loadScriptFile(o.script, error);
        if (!script) {
            std::fprintf(stderr, "emberfall: %s\n", error.c_str());
            return 2;
        }
    }
    if (auto al = ef::OpenALAudioBackend::create()) ef::AudioBackend::setCurrent(std::move(al));
    auto rt = GameRuntime::create(o, error);
    if (!rt) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    PlayerApp app;
    PlayerOptions po;
    po.engine = &rt->engine();
    po.width = o.width;
    po.height = o.height;
    po.fullscreen = o.fullscreen;
    po.vsync = o.vsync;
    po.maxFrames = o.benchFrames;
    if (script) {
        script->onScreenshot = [&app](const std::string& path) { app.screenshot(path); };
        po.onFrame = [&](double t) {
            if (!script->beforeFrame(rt->engine(), t)) app.quit();
        };
    }
    const int rc = app.run(po);
    if (!o.dumpState.empty() && !writeStateDump(rt->engine(), o.dumpState)) {
        std::fprintf(stderr, "emberfall: cannot write %s\n", o.dumpState.c_str());
    }
    rt->shutdown();
    ef::AudioBackend::setCurrent(nullptr);
    return rc;
}
