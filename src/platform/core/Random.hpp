#pragma once
#include <cstdint>
#include <random>

namespace ef {

// The game's one random source. Seeded once per run so headless runs repeat exactly.
class Random {
  public:
    static void seed(std::uint64_t s);
    // Whole numbers: min inclusive, max exclusive (returns min when max <= min).
    static int range(int min, int max);
    // Floats: both ends inclusive.
    static float range(float min, float max);
    static float value();  // [0, 1]
    static std::mt19937_64& engine();
};

}  // namespace ef
