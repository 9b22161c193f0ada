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

void SteadyFrameAllocations(benchmark::State& state) {
    BenchGame::prepare(7);
    ef::Engine engine;
    BenchGame::open(engine);
    for (int i = 0; i < 25 * 60; ++i) engine.frame(kFrame);  // four dragons out, fires burning
    const unsigned long long a0 = gAllocations.load(), b0 = gBytes.load();
    for (auto _ : state) engine.frame(kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - a0) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(gBytes.load() - b0) / frames;
    state.counters["dragons"] = DragonSpawn::instance ? static_cast<double>(DragonSpawn::instance->totalDragons.size()) : 0;
    BenchGame::restore();
}
BENCHMARK(SteadyFrameAllocations)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
