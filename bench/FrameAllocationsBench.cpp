// Heap allocations in a steady-state frame of the match: the bench binary counts every malloc,
// calloc, realloc and aligned allocation (operator new among them), all threads. A frame of the
// game scene with four dragons out should allocate nothing.
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "BenchGame.hpp"
#include "Figures.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRounds = 5;
constexpr int kRoundFrames = 12 * 60;  // five rounds: a minute of play

// Counts over one minute of play after a warm-up of range(0) seconds, in five rounds of
// twelve seconds. The first time each dragon hovers at a house, breathes or sounds, the lists
// and pools involved grow once; after that a frame allocates nothing.
void SteadyFrameAllocations(benchmark::State& state) {
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    const int warmup = static_cast<int>(state.range(0)) * 60;
    for (int i = 0; i < warmup; ++i) engine.frame(kFrame);  // four dragons out, fires burning
    std::vector<double> perFrame, bytesPerFrame;
    perFrame.reserve(kRounds);  // the bench's own lists do not grow while counting
    bytesPerFrame.reserve(kRounds);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const auto a0 = AllocationCounter::allocations();
            const auto b0 = AllocationCounter::bytes();
            for (int i = 0; i < kRoundFrames; ++i) engine.frame(kFrame);
            perFrame.push_back(static_cast<double>(AllocationCounter::allocations() - a0) / kRoundFrames);
            bytesPerFrame.push_back(static_cast<double>(AllocationCounter::bytes() - b0) / kRoundFrames);
        }
    }
    const Figures::Spread a = Figures::of(perFrame);
    state.counters["allocs_per_frame"] = a.median;
    state.counters["bytes_per_frame"] = Figures::of(bytesPerFrame).median;
    state.counters["dragons"] =
        DragonSpawn::instance ? static_cast<double>(DragonSpawn::instance->totalDragons.size()) : 0;
    const std::string after = "after " + std::to_string(state.range(0)) + " s";
    Figures::add("heap allocations per steady frame (malloc, calloc, realloc, new), " + after, "", perFrame,
                 "per frame", "0");
    Figures::add("heap bytes per steady frame, " + after, "", bytesPerFrame, "B", "0");
    BenchGame::restore();
}
BENCHMARK(SteadyFrameAllocations)
    ->ArgName("warmup_s")
    ->Arg(25)
    ->Arg(180)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
