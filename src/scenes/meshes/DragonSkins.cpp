/*
 * Paints five dragon skins pixel by pixel and pairs each with a plain-coloured wing material. A
 * scheme supplies four colours and a pattern number; paint blends the colours by how high a point
 * lies around the body, and markOf decides where the pattern shows. The materials are made
 * together on first use and kept in one static set, so callers share them. The tables of schemes,
 * names and membrane colours are parallel: an index must mean the same dragon in all three, and
 * the last entry is the attack dragon.
 */
#include "scenes/meshes/DragonSkins.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

using ef::Color;

namespace {

constexpr int kSize = 64;

// Eases from 0 at e0 to 1 at e1. The edges may be given in falling order, which reverses the ramp:
// from -0.45 to -0.75, x = -0.6 gives t = 0.5 and a result of 0.5. They must not be equal, since
// their difference is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// The result is opaque whatever alpha the inputs have. t is not clamped here, so callers pass 0 to
// 1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
// Gives a repeatable value from 0 to 1 for a pair of whole numbers, so a skin looks the same on
// every run. The arithmetic is unsigned because its overflow must wrap.
float hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

struct Scheme {
    Color main, back, belly, mark;
    int pattern = 0;  // 0 bands, 1 spots, 2 chevrons with a dorsal stripe, 3 tiger bands, 4 cracks
};
// The first four follow the public indices; the fifth is the attack dragon.
const Scheme kSchemes[] = {
    {{0.30f, 0.52f, 0.20f, 1},
     {0.16f, 0.32f, 0.12f, 1},
     {0.86f, 0.80f, 0.52f, 1},
     {0.08f, 0.18f, 0.07f, 1},
     0},
    {{0.74f, 0.13f, 0.09f, 1},
     {0.45f, 0.06f, 0.05f, 1},
     {0.96f, 0.72f, 0.30f, 1},
     {0.10f, 0.03f, 0.03f, 1},
     1},
    {{0.24f, 0.42f, 0.80f, 1},
     {0.14f, 0.22f, 0.50f, 1},
     {0.86f, 0.91f, 0.96f, 1},
     {0.88f, 0.95f, 1.00f, 1},
     2},
    {{0.86f, 0.60f, 0.22f, 1},
     {0.62f, 0.38f, 0.12f, 1},
     {0.98f, 0.90f, 0.70f, 1},
     {0.26f, 0.13f, 0.05f, 1},
     3},
    {{0.15f, 0.12f, 0.14f, 1},
     {0.08f, 0.06f, 0.07f, 1},
     {0.40f, 0.10f, 0.06f, 1},
     {1.00f, 0.42f, 0.08f, 1},
     4},
};

// How much of the pattern's mark covers the point (u around, v along; s = 1 on the spine,
// -1 under the belly).
float markOf(int pattern, float u, float v, float s) {
    // Zero along the spine and the belly line, 1 and -1 at the middle of the two flanks. Patterns
    // use it to bend their bands around the body.
    const float c = std::cos(u * 2 * ef::Math::kPi);
    switch (pattern) {
        case 0:  // bands across the back, fading down the flanks
            // Nine bands over the full length of v. The second factor is full from s = 0.2 upward
            // and gone at -0.3, which keeps the belly free of marks.
            return smooth(0.25f, 0.6f, std::sin(v * 2 * ef::Math::kPi * 9)) * smooth(-0.3f, 0.2f, s);
        case 1: {  // dark spots on the back and flanks
            const float gx = u * 10, gy = v * 14;
            const int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
            // One spot per cell of a 10 by 14 grid, with its centre 0.3 to 0.7 across the cell.
            // Only the point's own cell is tested, so a spot is cut off at the cell's edge. The
            // radius is at most 0.38 and its outer 0.08 is the fade, so the solid core of at most
            // 0.30 always fits.
            const float ox = 0.3f + 0.4f * hash(cx, cy), oy = 0.3f + 0.4f * hash(cy, cx + 7);
            const float d = std::hypot(gx - static_cast<float>(cx) - ox, gy - static_cast<float>(cy) - oy);
            const float r = 0.22f + 0.16f * hash(cx + 3, cy + 11);
            return (1 - smooth(r - 0.08f, r, d)) * smooth(-0.4f, 0.0f, s);
        }
        case 2: {  // a pale stripe down the spine and chevrons on the flanks
            const float stripe = smooth(0.86f, 0.95f, s);
            // Taking the absolute value of c makes both flanks alike, so the lines meet in a V on
            // the spine. At mid-flank a line is shifted by 1.6 / 11, about 0.15 in v.
            const float chev = std::fmod(v * 11 + std::abs(c) * 1.6f, 1.0f);
            return std::max(stripe, (1 - smooth(0.1f, 0.2f, chev)) * smooth(-0.2f, 0.3f, s) * 0.8f);
        }
        case 3:  // tiger bands sweeping down and back
            // Seven bands, slanted by c. The hash shifts the phase by up to 0.6, constant within
            // each fortieth of v, which makes the edges ragged.
            return smooth(0.45f, 0.7f,
                          std::sin(v * 2 * ef::Math::kPi * 7 + c * 2.4f +
                                   hash(0, static_cast<int>(v * 40)) * 0.6f)) *
                   smooth(-0.5f, -0.1f, s);
        default: {  // glowing cracks between dark plates
            // Each sine touches zero along a set of lines, and the smaller of the two is near zero
            // on either set. Marking values below 0.12 therefore draws a net of thin cracks.
            const float a = std::abs(std::sin(v * 2 * ef::Math::kPi * 8 + c * 3.0f));
            const float b = std::abs(std::sin(u * 2 * ef::Math::kPi * 6 + v * 9.0f));
            return (1 - smooth(0.0f, 0.12f, std::min(a, b))) * smooth(-0.6f, -0.2f, s);
        }
    }
}

ef::ImageData paint(const Scheme& sc) {
    ef::ImageData img;
    img.width = img.height = kSize;
    img.rgba.resize(std::size_t{kSize} * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at pixel centres puts the first and last columns half a pixel from the
            // seam, so the pattern closes around the body.
            const float u = (static_cast<float>(x) + 0.5f) / kSize,
                        v = (static_cast<float>(y) + 0.5f) / kSize;
            Color c{1, 1, 1, 1};  // the plain strips at both ends, for horns, eyes and claws
            // With 64 rows this paints rows 2 to 60 and leaves 0, 1 and 61 to 63 white.
            // DragonMeshes' plain v of 0.985 falls in row 63, with white rows beside it, so
            // filtering brings in no skin colour.
            if (v > 0.03f && v < 0.95f) {
                const float s = std::sin(u * 2 * ef::Math::kPi);
                // The order matters: the back darkens the main colour, the mark goes over both,
                // and the belly comes last so that it covers what is left of the mark underneath.
                c = mix(sc.main, sc.back, smooth(0.2f, 0.9f, s));
                c = mix(c, sc.mark, markOf(sc.pattern, u, v, s));
                c = mix(c, sc.belly, smooth(-0.45f, -0.75f, s));
                const float grain = 0.93f + 0.07f * hash(x, y);  // a scaly grain
                c = {c.r * grain, c.g * grain, c.b * grain, 1};
            }
            auto* p = &img.rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            // Clamping comes before the scaling, so the rounded value fits a byte.
            p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return img;
}

const char* const kNames[] = {"dragon skin forest", "dragon skin crimson", "dragon skin frost",
                              "dragon skin ochre", "attack dragon skin"};
const Color kMembranes[] = {{0.50f, 0.62f, 0.30f, 1},
                            {0.80f, 0.30f, 0.16f, 1},
                            {0.52f, 0.66f, 0.92f, 1},
                            {0.90f, 0.70f, 0.40f, 1},
                            {0.30f, 0.12f, 0.10f, 1}};

struct Set {
    std::array<DragonSkins::MaterialPtr, 5> skins, membranes;
};
const Set& set() {
    static const Set s = [] {
        Set out;
        for (std::size_t i = 0; i < 5; ++i) {
            auto m = ef::Material::make(kNames[i], {1, 1, 1, 1});
            // The painter keeps only a pointer to its scheme. The table is static, so the pointer
            // holds whenever the painter runs.
            m->texture = ef::Sprite::painted(kNames[i], [scheme = &kSchemes[i]] { return paint(*scheme); });
            auto w = ef::Material::make(std::string(kNames[i]) + " wing", kMembranes[i]);
            // Only the attack pair gets a faint red emission, a little weaker on the wings.
            if (i == 4) {
                m->emission = {0.08f, 0.02f, 0.0f, 1};
                w->emission = {0.06f, 0.01f, 0.0f, 1};
            }
            out.skins[i] = m;
            out.membranes[i] = w;
        }
        return out;
    }();
    return s;
}

// Out-of-range indices take the nearest skin: -1 gives 0 and 9 gives 3. The attack slot, 4, cannot
// be reached this way; raising kCount without moving that entry would expose it.
std::size_t slot(int index) {
    return static_cast<std::size_t>(std::clamp(index, 0, DragonSkins::kCount - 1));
}

}  // namespace

DragonSkins::MaterialPtr DragonSkins::skin(int index) { return set().skins[slot(index)]; }
DragonSkins::MaterialPtr DragonSkins::membrane(int index) { return set().membranes[slot(index)]; }
// Reads slot 4 directly, past the clamp that public indices go through.
DragonSkins::MaterialPtr DragonSkins::attackSkin() { return set().skins[4]; }
DragonSkins::MaterialPtr DragonSkins::attackMembrane() { return set().membranes[4]; }
