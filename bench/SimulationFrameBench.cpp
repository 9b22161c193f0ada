// A simulation frame of the match set against the physics library's own step of the same
// world (the village, the rig and four dragons): rounds of whole headless frames, of the
// library's step alone and of our pass after it (boxes, trigger tests), interleaved round by
// round; each round's figures are over the library's step of that round.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.hpp"
#include "Figures.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/time/Time.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRounds = 15;
constexpr int kBlock = 120;

void SimulationFrameVsPhysicsStep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto us = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / kBlock;
    };
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    for (int i = 0; i < 25 * 60; ++i) engine.frame(kFrame);  // four dragons out
    ef::PhysicsWorld& world = engine.system<ef::PhysicsSystem>().world();
    const float step = ef::Time::fixedDeltaTime();
    std::vector<double> frameRatio, passRatio, frameUs, stepUs, passUs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const auto t0 = Clock::now();
            for (int i = 0; i < kBlock; ++i) engine.frame(kFrame);
            const auto t1 = Clock::now();
            for (int i = 0; i < kBlock; ++i) world.libraryStep(step);
            const auto t2 = Clock::now();
            for (int i = 0; i < kBlock; ++i) world.afterLibraryStep();
            const auto t3 = Clock::now();
            frameUs.push_back(us(t1 - t0));
            stepUs.push_back(us(t2 - t1));
            passUs.push_back(us(t3 - t2));
            frameRatio.push_back(frameUs.back() / stepUs.back());
            passRatio.push_back(passUs.back() / stepUs.back());
        }
    }
    state.counters["frame_us"] = Figures::of(frameUs).median;
    state.counters["library_step_us"] = Figures::of(stepUs).median;
    state.counters["trigger_pass_us"] = Figures::of(passUs).median;
    state.counters["ratio"] = Figures::of(frameRatio).median;
    state.counters["dragons"] =
        DragonSpawn::instance ? static_cast<double>(DragonSpawn::instance->totalDragons.size()) : 0;
    const std::string step_ = "the physics library's own step of the same world";
    Figures::add("match simulation frame, 4 dragons", step_, frameRatio, "x", "<= 6x (stretch <= 4x)");
    Figures::add("our pass after the step (boxes, trigger tests)", step_, passRatio, "x", "-");
    Figures::add("match simulation frame, 4 dragons", "", frameUs, "us", "-");
    Figures::add("physics library's own step, same world", "", stepUs, "us", "-");
    Figures::add("our pass after the step (boxes, trigger tests)", "", passUs, "us", "-");
    BenchGame::restore();
}
BENCHMARK(SimulationFrameVsPhysicsStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
