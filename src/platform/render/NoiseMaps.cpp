/*
 * Builds repeatable value noise by hashing integer grid corners, blending between them and summing
 * octaves of doubling frequency and halving weight. The byte map samples exactly one period of
 * that sum, so its opposite edges meet, and then stretches the result to 0..255. No state is kept
 * between calls; the same arguments give the same values.
 */
#include "platform/render/NoiseMaps.hpp"

#include <algorithm>
#include <cmath>

namespace ef {

namespace {

// Unsigned arithmetic makes the overflow wrap by definition, negative coordinates included. The
// low 16 bits become a value from 0 to 1, both ends possible.
float lattice(int x, int y, unsigned seed) {
    unsigned h =
        static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

float valueNoise(float x, float y, unsigned seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        // The second modulo handles negatives: with period 4, -1 becomes 3, and corner 4 becomes
        // 0, which joins the edges.
        auto wrap = [period](int v) { return ((v % period) + period) % period; };
        x0 = wrap(x0), x1 = wrap(x1), y0 = wrap(y0), y1 = wrap(y1);
    }
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = lattice(x0, y0, seed), b = lattice(x1, y0, seed), c = lattice(x0, y1, seed),
                d = lattice(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

float NoiseMaps::fractal(float x, float y, int octaves, unsigned seed, int period) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, seed + static_cast<unsigned>(o) * 101u, period) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2, y *= 2;
        // The period grows with the coordinates, or higher octaves would not close at the tile's
        // edge.
        period *= 2;
    }
    // Dividing by the summed weights (0.875 for three octaves) keeps the result in 0..1.
    return norm > 0 ? sum / norm : 0;
}

std::vector<std::uint8_t> NoiseMaps::tiling(int size, int octaves, unsigned seed) {
    size = std::max(1, size);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    constexpr int kCells = 4;  // lattice cells across the map at the first octave
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * kCells / static_cast<float>(size);
            const float v = static_cast<float>(y) * kCells / static_cast<float>(size);
            const float n = fractal(u, v, octaves, seed, kCells);
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(n, 0.0f, 1.0f) * 255.0f));
        }
    // Stretched to the full range: sums of octaves bunch around the middle.
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    // Copied out first because the loop overwrites the elements `lo` and `hi` point at. A flat map
    // gets span 1 and turns all zero.
    const int a = *lo, span = std::max(1, *hi - *lo);
    for (auto& v : out) v = static_cast<std::uint8_t>((v - a) * 255 / span);
    return out;
}

}  // namespace ef
