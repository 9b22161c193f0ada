#pragma once
#include <cstdint>

namespace ef {
class Engine;
}  // namespace ef

// The game scene as the match benchmarks play it: headless, log quiet, fresh preferences with
// sound and the attack movie on, Random seeded so every run meets the same dragons.
class BenchGame {
  public:
    // Before the engine is made.
    static void prepare(std::uint64_t seed);
    static void open(ef::Engine& engine);
    // After the run: the next benchmark starts from clean preferences and a speaking log.
    static void restore();
};
