#pragma once
// Images made on the spot for tests that need real PNG bytes.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace test_support {

// A width x height PNG filled with one colour (0xRRGGBBAA).
inline std::vector<std::uint8_t> png(int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        for (int shift : {24, 16, 8, 0}) pixels.push_back(static_cast<std::uint8_t>(rgba >> shift));
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

}  // namespace test_support
