// Heap allocations in a steady-state frame of the match: the bench binary counts every call of
// the global operator new (all threads). A frame of the game scene with four dragons out
// should allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchGame.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"

namespace {
std::atomic<unsigned long long> gAllocations{0};
std::atomic<unsigned long long> gBytes{0};

void* counted(std::size_t n, std::size_t align = 0) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(n, std::memory_order_relaxed);
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n ? n : 1);
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = counted(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = counted(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts over one minute of play after a warm-up of range(0) seconds. The first time each
// dragon hovers at a house, breathes or sounds, the lists and pools involved grow once; after a
// few minutes every one of them has happened and a frame allocates nothing.
void SteadyFrameAllocations(benchmark::State& state) {
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    const int warmup = static_cast<int>(state.range(0)) * 60;
    for (int i = 0; i < warmup; ++i) engine.frame(kFrame);  // four dragons out, fires burning
    unsigned long long allocations = 0, bytes = 0;
    for (auto _ : state) {
        const unsigned long long a0 = gAllocations.load(), b0 = gBytes.load();
        engine.frame(kFrame);
        allocations += gAllocations.load() - a0;
        bytes += gBytes.load() - b0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
    state.counters["dragons"] =
        DragonSpawn::instance ? static_cast<double>(DragonSpawn::instance->totalDragons.size()) : 0;
    BenchGame::restore();
}
BENCHMARK(SteadyFrameAllocations)
    ->ArgName("warmup_s")
    ->Arg(25)
    ->Arg(180)
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
