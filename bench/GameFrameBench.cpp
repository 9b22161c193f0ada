// One frame of the game scene, headless at the fixed 1/60 s clock: after the match has run for
// a while (dragons out), and the same while the match is paused.
#include <benchmark/benchmark.h>

#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "scenes/BuildList.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runGameFrames(benchmark::State& state, bool paused) {
    ef::Log::setEnabled(false);
    ef::PreferencesStore::resetShared();
    ef::Prefs::setInt(PrefKeys::SC, 1);
    ef::Prefs::setInt(PrefKeys::ATM, 1);
    ef::Random::seed(3);
    ef::Engine engine;
    registerBuildList(engine.scenes());
    engine.scenes().loadNow(1);
    const int warmUp = static_cast<int>(state.range(0) * 60);
    for (int i = 0; i < warmUp; ++i) engine.frame(kFrame);
    if (paused && GameManager::instance) GameManager::instance->pauseButtonClicked();
    for (auto _ : state) engine.frame(kFrame);
    state.counters["objects"] = static_cast<double>(engine.scenes().active().liveObjectCount());
    ef::PreferencesStore::resetShared();
    ef::Log::setEnabled(true);
}

void GameFrame(benchmark::State& state) { runGameFrames(state, false); }
void GameFramePaused(benchmark::State& state) { runGameFrames(state, true); }

}  // namespace

// Argument: seconds of match played before measuring.
BENCHMARK(GameFrame)->Arg(1)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFramePaused)->Arg(25)->Unit(benchmark::kMicrosecond);
