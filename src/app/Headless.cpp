#include "app/Headless.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/GameRuntime.hpp"
#include "app/RunInputs.hpp"
#include "app/Soak.hpp"
#include "app/StateDump.hpp"

int runHeadless(const CliOptions& options) {
    CliOptions o = options;
    std::string error;
    std::unique_ptr<RunInputs> inputs = RunInputs::create(o, error);
    if (!inputs) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    auto rt = GameRuntime::create(o, error);
    if (!rt) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        return 2;
    }
    if (ScriptPlayer* script = inputs->script())
        script->condition = [&rt](const std::string& name) { return gameConditionHolds(rt->engine(), name); };
    std::unique_ptr<Soak> soak;
    if (o.soakSeconds > 0) soak = std::make_unique<Soak>(o.soakSeconds);
    // Without a length, a headless run lasts until the script's quit or a stated default. A
    // replay lasts as long as the recorded run; a soak until its match time is played (at most
    // three times as long in run time, in case the match never starts).
    double length = o.seconds > 0 ? o.seconds : inputs->headlessSeconds();
    if (inputs->replaying()) length = 1e12;
    if (soak) length = o.soakSeconds * 3;
    const double dt = o.frameSeconds;
    const auto wallStart = std::chrono::steady_clock::now();
    double runTime = 0;
    long long frame = 0;
    // The wall time of the slowest frame: what a player would have seen as a freeze.
    std::chrono::steady_clock::duration longestFrame{};
    for (; runTime < length - 1e-9; ++frame) {
        if (!inputs->beforeFrame(rt->engine(), frame, runTime, dt)) break;
        if (soak) soak->beforeFrame(rt->engine());
        const auto frameStart = std::chrono::steady_clock::now();
        rt->frame(static_cast<float>(dt));
        longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - frameStart);
        runTime = static_cast<double>(frame + 1) * dt;
        if (soak) {
            soak->afterFrame(rt->engine(), dt);
            if (soak->done()) {
                ++frame;
                break;
            }
        }
        if (rt->engine().quitRequested()) {
            ++frame;
            break;
        }
    }
    int rc = 0;
    if (!inputs->finish(frame, error)) {
        std::fprintf(stderr, "emberfall: %s\n", error.c_str());
        rc = 2;
    }
    const nlohmann::json state = dumpState(rt->engine());
    if (!o.dumpState.empty() && !writeStateDump(rt->engine(), o.dumpState)) {
        std::fprintf(stderr, "emberfall: cannot write %s\n", o.dumpState.c_str());
        rc = 2;
    }
    std::printf("%s", stateSummary(state).c_str());
    std::printf("longest frame %.1f ms of wall time\n",
                std::chrono::duration<double, std::milli>(longestFrame).count());
    if (inputs->autoplay() && !soak) {
        const Autoplay::Figures& f = inputs->autoplay()->figures();
        std::printf(
            "autoplay   %lld shots, %lld scope raises, %lld frames aimed at a dragon, %lld frames run\n",
            f.shots, f.scopeRaises, f.aimFrames, frame);
    }
    if (soak) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const bool ok = soak->passed();
        std::printf(
            "%s", soak->report(inputs->autoplay() ? &inputs->autoplay()->figures() : nullptr, wall).c_str());
        if (!ok && rc == 0) rc = 3;
    }
    rt->shutdown();
    return rc;
}
