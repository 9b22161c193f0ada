// The baseline for a simulation frame of the match: one bare step of the game scene's physics
// world (the village, the rig and four dragons, nothing else running), measured side by side
// with whole headless frames of the same scene; the ratio is frame over step.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/time/Time.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void SimulationFrameVsPhysicsStep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    for (int i = 0; i < 25 * 60; ++i) engine.frame(kFrame);  // four dragons out
    ef::PhysicsWorld& world = engine.system<ef::PhysicsSystem>().world();
    const float step = ef::Time::fixedDeltaTime();
    constexpr int kBlock = 60;
    Clock::duration frames{}, steps{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) engine.frame(kFrame);
        const auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) world.step(step);
        steps += Clock::now() - t1;
        frames += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations()) * kBlock;
    const double frameUs = std::chrono::duration<double, std::micro>(frames).count() / n;
    const double stepUs = std::chrono::duration<double, std::micro>(steps).count() / n;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_step_us"] = stepUs;
    state.counters["ratio"] = frameUs / stepUs;
    state.counters["dragons"] =
        DragonSpawn::instance ? static_cast<double>(DragonSpawn::instance->totalDragons.size()) : 0;
    BenchGame::restore();
}
BENCHMARK(SimulationFrameVsPhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace
