#pragma once
#include <cstdint>
#include <vector>

namespace ef {

// Tiling value noise, summed over octaves (fractal), for the sky's clouds and the ground's
// colours. Deterministic for a seed; values 0..1.
class NoiseMaps {
  public:
    // A size x size map that tiles at its edges, one byte a texel; `size` a power of two.
    static std::vector<std::uint8_t> tiling(int size, int octaves, unsigned seed);
    // Smooth noise at any point, period `period` cells in both directions (0 for none).
    static float fractal(float x, float y, int octaves, unsigned seed, int period = 0);
};

}  // namespace ef
