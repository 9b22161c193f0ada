#pragma once
#include <cstdint>
#include <vector>

namespace ef {

// Decoded pixels of a sprite: rows top to bottom, 4 bytes (R, G, B, A) per pixel.
// Named apart from the UI's Image component, which shows one of these.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace ef
