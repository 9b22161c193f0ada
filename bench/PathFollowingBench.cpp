// Flying dragons following their paths: 4, 40 and 400 clones of the game's flying-dragon
// template (animator, colliders, fire and all) on long way-point rings, one frame per
// iteration. The growth check runs the three sizes and an empty scene side by side and reports
// how the cost grows: 400 dragons should cost about 100 times 4, not more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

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
BENCHMARK(PathFollowing)->Arg(4)->Arg(40)->Arg(400)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The three sizes and an empty scene in one run, one engine at a time (engines share the
// clock and the input), eight rounds each, the fastest round kept so a busy machine disturbs
// the figures less; ratios of the cost per frame, and of the cost above the empty scene.
void PathFollowingGrowth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int sizes[] = {0, 4, 40, 400};
    constexpr int kFrames = 300;
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    for (auto _ : state) {
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < 4; ++i) {
                auto engine = flock(sizes[i]);
                const auto t0 = Clock::now();
                for (int f = 0; f < kFrames; ++f) engine->frame(kFrame);
                best[i] = std::min(
                    best[i], std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kFrames);
            }
        }
    }
    state.counters["us_0"] = best[0];
    state.counters["us_4"] = best[1];
    state.counters["us_40"] = best[2];
    state.counters["us_400"] = best[3];
    state.counters["ratio_40_4"] = best[2] / best[1];
    state.counters["ratio_400_4"] = best[3] / best[1];
    state.counters["net_ratio_400_4"] = (best[3] - best[0]) / (best[1] - best[0]);
    ef::Log::setEnabled(true);
}
BENCHMARK(PathFollowingGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
