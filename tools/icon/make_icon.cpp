// Draws the game's icon at one size: a dusk-coloured badge, a flame rising from it and the rifle
// scope's ring and cross over the flame. Signed distances, so every size is drawn, not scaled.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
Rgba mix(Rgba a, Rgba b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
// Paints `top` over `base` where a shape of distance `d` (negative inside) covers the pixel.
Rgba over(Rgba base, Rgba top, float d, float px) {
    float cover = clamp01(0.5f - d / px) * top.a;
    return {mix(base.r, top.r, cover), mix(base.g, top.g, cover), mix(base.b, top.b, cover),
            std::max(base.a, cover)};
}

float roundedBox(float x, float y, float half, float radius) {
    float qx = std::fabs(x) - half + radius, qy = std::fabs(y) - half + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A flame: a circle below pulled up into a point, with a wavy edge.
float flame(float x, float y, float scale) {
    x /= scale;
    y /= scale;
    float t = clamp01((y + 0.35f) / 1.0f);  // 0 at the round base, 1 at the tip
    float width = 0.42f * std::sqrt(1.0f - t) * (1.0f - 0.25f * t);
    float wave = 0.05f * std::sin(t * 9.0f) * t;
    float side = std::fabs(x - wave) - width;
    float base = std::hypot(x, y + 0.05f) - 0.42f;
    float d = y < -0.05f ? base : std::max(side, y - 0.65f);
    return d * scale;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 4096) {
        std::fprintf(stderr, "size %s out of range 8..4096\n", argv[1]);
        return 2;
    }
    const float px = 2.0f / static_cast<float>(size);  // one pixel in the icon's -1..1 square
    const Rgba sky_top{0.20f, 0.12f, 0.30f, 1}, sky_low{0.92f, 0.45f, 0.18f, 1};
    const Rgba outer{0.98f, 0.62f, 0.16f, 1}, inner{1.0f, 0.93f, 0.55f, 1};
    const Rgba reticle{0.08f, 0.06f, 0.10f, 0.92f}, rim{0.10f, 0.06f, 0.12f, 1};
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            float x = (static_cast<float>(i) + 0.5f) * px - 1.0f;
            float y = 1.0f - (static_cast<float>(j) + 0.5f) * px;
            Rgba c{0, 0, 0, 0};
            float badge = roundedBox(x, y, 0.94f, 0.26f);
            c = over(c, rim, badge, px);
            c = over(c, mix(sky_low, sky_top, clamp01((y + 0.9f) / 1.8f)), badge + 0.05f, px);
            // A dark hill line for the village at the bottom.
            float hill = y - (-0.55f + 0.08f * std::sin(x * 3.0f + 1.0f));
            c = over(c, Rgba{0.16f, 0.10f, 0.14f, 1}, std::max(hill, badge + 0.05f), px);
            c = over(c, outer, flame(x, y + 0.12f, 1.0f), px);
            c = over(c, inner, flame(x, y + 0.22f, 0.55f), px);
            // The scope: a ring and a cross with a gap in the middle, thick enough at 16 px.
            float line = std::max(0.035f, 1.2f * px);
            float ring = std::fabs(std::hypot(x, y) - 0.62f) - line;
            float cross = std::min(std::fabs(x), std::fabs(y)) - line * 0.7f;
            cross = std::max(cross, 0.16f - std::max(std::fabs(x), std::fabs(y)));
            cross = std::max(cross, std::hypot(x, y) - 0.78f);
            c = over(c, reticle, std::max(std::min(ring, cross), badge + 0.05f), px);
            unsigned char* p = &pixels[(static_cast<size_t>(j) * size + i) * 4];
            p[0] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
            p[1] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
            p[3] = static_cast<unsigned char>(std::lround(clamp01(c.a) * 255));
        }
    }
    if (stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4) == 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
