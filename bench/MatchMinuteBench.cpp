// A minute of match time in the game scene, headless at the fixed 1/60 s clock, with four
// dragons in the air: flying their paths, hovering over the houses, setting them alight and
// moving on. Measures the whole minute (3600 frames) per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchGame.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void MatchMinuteFourDragons(benchmark::State& state) {
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    // The fourth dragon comes about 20 seconds in.
    for (int i = 0; i < 21 * 60; ++i) engine.frame(kFrame);
    std::size_t fewest = 99;
    for (auto _ : state) {
        for (int i = 0; i < 60 * 60; ++i) {
            engine.frame(kFrame);
            if (DragonSpawn::instance && i % 60 == 0)
                fewest = std::min(fewest, DragonSpawn::instance->totalDragons.size());
        }
    }
    state.counters["dragonsAtLeast"] = static_cast<double>(fewest);
    state.counters["objects"] = static_cast<double>(engine.scenes().active().liveObjectCount());
    state.counters["framesPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 3600, benchmark::Counter::kIsRate);
    BenchGame::restore();
}

}  // namespace

BENCHMARK(MatchMinuteFourDragons)->Iterations(3)->Unit(benchmark::kMillisecond);
