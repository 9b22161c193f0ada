// One frame of the game scene, headless at the fixed 1/60 s clock: after the match has run for
// a while (dragons out), and the same while the match is paused.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include "match/GameManager.hpp"
#include "platform/engine/Engine.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runGameFrames(benchmark::State& state, bool paused) {
    BenchGame::prepare(3);
    ef::Engine engine;
    BenchGame::open(engine);
    const int warmUp = static_cast<int>(state.range(0) * 60);
    for (int i = 0; i < warmUp; ++i) engine.frame(kFrame);
    if (paused && GameManager::instance) GameManager::instance->pauseButtonClicked();
    for (auto _ : state) engine.frame(kFrame);
    state.counters["objects"] = static_cast<double>(engine.scenes().active().liveObjectCount());
    BenchGame::restore();
}

void GameFrame(benchmark::State& state) { runGameFrames(state, false); }
void GameFramePaused(benchmark::State& state) { runGameFrames(state, true); }

}  // namespace

// Argument: seconds of match played before measuring.
BENCHMARK(GameFrame)->Arg(1)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFramePaused)->Arg(25)->Unit(benchmark::kMicrosecond);
