// Flying dragons following their paths: 4, 40 and 400 clones of the game's flying-dragon
// template (animator, colliders, fire and all) on long way-point rings, one frame per
// iteration. The growth check runs the three sizes and an empty scene side by side and reports
// how the cost grows: 400 dragons should cost about 100 times 4, not more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Figures.hpp"
#include "dragons/DragonMoving.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "scenes/game/DragonContentParts.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRings = 5;
constexpr int kPointsPerRing = 360;  // 10 units apart: a ring takes six minutes to fly

// A scene of `dragons` flying dragons spread over five rings of way points, already flying.
std::unique_ptr<ef::Engine> flock(int dragons) {
    ef::Log::setEnabled(false);
    ef::PreferencesStore::resetShared();
    ef::Random::seed(5);
    auto engine = std::make_unique<ef::Engine>();
    engine->scenes().addToBuildList("Flock", [dragons](ef::Scene& scene) {
        std::vector<dragon_content::Path> rings(kRings);
        for (int r = 0; r < kRings; ++r) {
            const float radius = 600.0f + 80.0f * static_cast<float>(r);
            for (int i = 0; i < kPointsPerRing; ++i) {
                const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kPointsPerRing;
                ef::SceneObject& p = scene.createObject("ring" + std::to_string(r) + "_" + std::to_string(i));
                p.transform().setPosition(
                    {radius * std::cos(a), 60.0f + 15.0f * static_cast<float>(r), radius * std::sin(a)});
                rings[static_cast<std::size_t>(r)].emplace_back(p);
            }
        }
        const dragon_content::DragonTemplates t = dragon_content::buildDragonTemplates(scene);
        auto* mover = t.flying->getComponent<DragonMoving>();
        for (int d = 0; d < dragons; ++d) {
            // Each dragon joins its ring at its own way point, heading for the next one.
            const auto& ring = rings[static_cast<std::size_t>(d % kRings)];
            const int start = (d / kRings * 7) % kPointsPerRing;
            mover->path.clear();
            for (int i = 0; i < kPointsPerRing; ++i)
                mover->path.push_back(ring[static_cast<std::size_t>((start + i) % kPointsPerRing)]);
            mover->startFlying = true;
            ef::SceneObject& clone = ef::instantiate(*t.flying);
            const ef::Vector3 from =
                ring[static_cast<std::size_t>((start + kPointsPerRing - 1) % kPointsPerRing)]
                    ->transform()
                    .position();
            clone.transform().setPosition(from);
        }
    });
    engine->scenes().loadNow(0);
    for (int i = 0; i < 30; ++i) engine->frame(kFrame);
    return engine;
}

void PathFollowing(benchmark::State& state) {
    auto engine = flock(static_cast<int>(state.range(0)));
    for (auto _ : state) engine->frame(kFrame);
    int flying = 0;
    engine->forEachActiveObject(
        [&](ef::SceneObject& o) { flying += o.getComponent<DragonMoving>() ? 1 : 0; });
    state.counters["dragons"] = flying;
    state.counters["objects"] = static_cast<double>(engine->scenes().active().liveObjectCount());
    engine.reset();
    ef::Log::setEnabled(true);
}
// A fixed number of frames: well inside the six minutes a ring takes, so every dragon is still
// following its path (at the end of a path a dragon hovers and breathes fire instead).
BENCHMARK(PathFollowing)
    ->Arg(4)
    ->Arg(40)
    ->Arg(400)
    ->Arg(4000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// An empty scene and 4, 40, 400 and 4,000 dragons, one engine at a time (engines share the
// clock and the input), in interleaved rounds: every round runs each size once. A size's frame
// in a round is the median of its 120 frames (set-up and the 30 frames after it not counted);
// its cost is that frame above the empty scene's of the same round. 4,000 dragons are set
// against ten times the cost of 400 (what a cost growing in step with the dragons would be).
void PathFollowingGrowth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int sizes[] = {0, 4, 40, 400, 4000};
    constexpr int kFrames = 120;
    constexpr int kRounds = 5;
    std::vector<double> us[5], vsLinear, ratio400;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double t[5];
            for (int i = 0; i < 5; ++i) {
                auto engine = flock(sizes[i]);
                std::vector<double> frames;
                frames.reserve(kFrames);
                for (int f = 0; f < kFrames; ++f) {
                    const auto t0 = Clock::now();
                    engine->frame(kFrame);
                    frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                }
                // The median frame: a frame another process took the core from moves it little.
                t[i] = Figures::of(frames).median;
                us[i].push_back(t[i]);
            }
            vsLinear.push_back((t[4] - t[0]) / (10.0 * (t[3] - t[0])));
            ratio400.push_back((t[3] - t[0]) / (100.0 * (t[1] - t[0])));
        }
    }
    const char* names[] = {"us_0", "us_4", "us_40", "us_400", "us_4000"};
    for (int i = 0; i < 5; ++i) state.counters[names[i]] = Figures::of(us[i]).median;
    state.counters["net_4000_vs_linear"] = Figures::of(vsLinear).median;
    Figures::add("path following, 4,000 dragons, net of an empty scene",
                 "linear prediction from 400 (10x their net cost)", vsLinear, "x", "<= 1.5x");
    Figures::add("path following, 400 dragons, net of an empty scene",
                 "linear prediction from 4 (100x their net cost)", ratio400, "x", "-");
    Figures::add("path following frame, 4,000 dragons (median frame of each round)", "", us[4], "us", "-");
    ef::Log::setEnabled(true);
}
BENCHMARK(PathFollowingGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
