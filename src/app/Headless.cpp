#include "app/Headless.hpp"

#include <cstdio>

#include "app/GameRuntime.hpp"
#include "app/ScriptPlayer.hpp"
#include "app/StateDump.hpp"
#include "platform/storage/FileAccess.hpp"

int runHeadless(const CliOptions& o) {
    std::unique_ptr<ScriptPlayer> script;
    if (!o.script.empty()) {
        auto text = ef::FileAccess::readText(o.script);
        if (!text) {
            std::fprintf(stderr, "emberfall: cannot read script %s\n", o.script.c_str());
            return 2;
        }
        ScriptParse parsed = parseScript(*text);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "emberfall: %s: %s\n", o.script.c_str(), parsed.error.c_str());
            return 2;
        }
        script = std::make_unique<ScriptPlayer>(std::move(parsed.steps));
    }
    std::string error;
    auto rt = GameRuntime::create(o, error);
    if (!rt) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    // Without a script or a length, a headless run lasts a minute of run time.
    const double length = o.seconds > 0 ? o.seconds : (script ? 1e9 : 60.0);
    const double dt = o.frameSeconds;
    double runTime = 0;
    for (long long frame = 0; runTime < length - 1e-9; ++frame) {
        if (script && !script->beforeFrame(rt->engine(), runTime)) break;
        rt->frame(static_cast<float>(dt));
        runTime = static_cast<double>(frame + 1) * dt;
        if (rt->engine().quitRequested()) break;
    }
    const nlohmann::json state = dumpState(rt->engine());
    if (!o.dumpState.empty() && !writeStateDump(rt->engine(), o.dumpState)) {
        std::fprintf(stderr, "emberfall: cannot write %s\n", o.dumpState.c_str());
        return 2;
    }
    std::printf("%s", stateSummary(state).c_str());
    rt->shutdown();
    return 0;
}
