/*
 * Draws repeatable numbers from one shared engine with a fixed default seed. Each draw advances
 * it, so adding one shifts all later results.
 */
#include "platform/core/Random.hpp"

namespace ef {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e(12345);
    return e;
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Own mapping instead of std::uniform_int_distribution so runs repeat across standard libraries.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(engine()() % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // Keeps 53 bits and divides by 2^53 - 1, so 1 is reachable.
    const double unit = static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(min + (max - min) * unit);
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace ef
