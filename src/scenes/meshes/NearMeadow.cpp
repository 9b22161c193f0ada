#include "scenes/meshes/NearMeadow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/NoiseMaps.hpp"
#include "platform/render/Palette.hpp"
#include "scenes/meshes/Terrain.hpp"

using ef::Color;

namespace {

constexpr float kX0 = Terrain::kNearX0, kZ0 = Terrain::kNearZ0;
constexpr float kWidth = Terrain::kNearX1 - Terrain::kNearX0, kDepth = Terrain::kNearZ1 - Terrain::kNearZ0;
constexpr float kCell = 8;      // the mesh's cells; the ground is flat here, so only the light needs them
constexpr float kFade = 10;     // metres over which the variation gives way to the map at the border
constexpr float kLattice = 1;   // the map's colours are taken this often and blended between
constexpr int kGrainTile = 64;  // the alpha grain's tile, repeated `detail` times more by the shader
constexpr Color kClover{0.20f, 0.42f, 0.25f, 1};
constexpr Color kLushGrass{0.38f, 0.62f, 0.22f, 1};

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
float hash(int i, int j) {
    unsigned h = static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// The meadow's own patches over the map's colour: clover in dark rounded drifts, tufts of
// dry grass, lush streaks, and here and there a patch of bare earth.
Color meadow(Color base, float x, float z, int i, int j) {
    const float clover = ef::NoiseMaps::fractal(x * 0.45f, z * 0.45f, 2, 41);
    const float dry = ef::NoiseMaps::fractal(x * 0.8f + 3, z * 0.55f, 2, 43);
    const float lush = ef::NoiseMaps::fractal(x * 1.6f, z * 0.9f + 5, 1, 47);
    const float earth = ef::NoiseMaps::fractal(x * 0.22f + 11, z * 0.22f, 2, 53);
    Color c = mix(base, kLushGrass, smoothstep(0.55f, 0.8f, lush) * 0.5f);
    c = mix(c, kClover, smoothstep(0.55f, 0.62f, clover) * 0.9f);
    c = mix(c, ef::Palette::kDryGrass, smoothstep(0.6f, 0.75f, dry) * 0.7f);
    c = mix(c, ef::Palette::kEarth, smoothstep(0.7f, 0.76f, earth) * 0.9f);
    // Blade to blade: each texel a little lighter or darker, yellower or bluer.
    const float h = hash(i, j) - 0.5f, k = hash(j + 7919, i) - 0.5f;
    const float shade = 1 + 0.26f * h;
    return {c.r * shade * (1 + 0.14f * k), c.g * shade, c.b * shade * (1 - 0.16f * k), 1};
}

}  // namespace

float NearMeadow::variationWeight(float x, float z) {
    const float edge = std::min({x - kX0, kX0 + kWidth - x, z - kZ0, kZ0 + kDepth - z});
    return smoothstep(1, kFade, edge);
}

std::shared_ptr<const ef::Sprite> NearMeadow::map() {
    static const std::shared_ptr<const ef::Sprite> sprite = ef::Sprite::painted("near meadow", [] {
        // The map's colours on a lattice, blended between: the same colours the map's texels hold.
        const int lx = static_cast<int>(kWidth / kLattice) + 1, lz = static_cast<int>(kDepth / kLattice) + 1;
        std::vector<Color> lattice(static_cast<std::size_t>(lx) * static_cast<std::size_t>(lz));
        for (int j = 0; j < lz; ++j)
            for (int i = 0; i < lx; ++i)
                lattice[(static_cast<std::size_t>(j) * static_cast<std::size_t>(lx)) +
                        static_cast<std::size_t>(i)] =
                    Terrain::mapColour(kX0 + static_cast<float>(i) * kLattice,
                                       kZ0 + static_cast<float>(j) * kLattice);
        const std::vector<std::uint8_t> grain = ef::NoiseMaps::tiling(kGrainTile, 3, 73);
        ef::ImageData img;
        img.width = kTexelsX;
        img.height = kTexelsZ;
        img.rgba.resize(static_cast<std::size_t>(kTexelsX) * kTexelsZ * 4);
        for (int j = 0; j < kTexelsZ; ++j)
            for (int i = 0; i < kTexelsX; ++i) {
                const float x = kX0 + (static_cast<float>(i) + 0.5f) * kWidth / kTexelsX;
                const float z = kZ0 + (static_cast<float>(j) + 0.5f) * kDepth / kTexelsZ;
                const float u = (x - kX0) / kLattice, v = (z - kZ0) / kLattice;
                const int iu = std::min(static_cast<int>(u), lx - 2),
                          iv = std::min(static_cast<int>(v), lz - 2);
                const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
                auto at = [&](int a, int b) {
                    return lattice[(static_cast<std::size_t>(b) * static_cast<std::size_t>(lx)) +
                                   static_cast<std::size_t>(a)];
                };
                const Color base =
                    mix(mix(at(iu, iv), at(iu + 1, iv), fu), mix(at(iu, iv + 1), at(iu + 1, iv + 1), fu), fv);
                const Color c = mix(base, meadow(base, x, z, i, j), variationWeight(x, z));
                std::uint8_t* p =
                    &img.rgba[(static_cast<std::size_t>(j) * kTexelsX + static_cast<std::size_t>(i)) * 4];
                auto byte = [](float f) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
                };
                p[0] = byte(c.r);
                p[1] = byte(c.g);
                p[2] = byte(c.b);
                // Fine grain in the alpha, as on the map: it tiles, since the sizes are multiples of its
                // tile.
                // Half soft noise, half blade-sized speckle, so up close it reads as blades, not mist.
                const int gi = i % kGrainTile, gj = j % kGrainTile;
                const float speckle = hash(gi + 3001, gj + 17);
                p[3] = byte(0.5f *
                                static_cast<float>(grain[(static_cast<std::size_t>(gj) * kGrainTile) +
                                                         static_cast<std::size_t>(gi)]) /
                                255 +
                            0.5f * speckle);
            }
        return img;
    });
    return sprite;
}

std::shared_ptr<const ef::Mesh> NearMeadow::mesh() {
    static const std::shared_ptr<const ef::Mesh> m = [] {
        auto mesh = std::make_shared<ef::Mesh>();
        mesh->name = "near meadow";
        const int nx = static_cast<int>(kWidth / kCell), nz = static_cast<int>(kDepth / kCell);
        for (int j = 0; j <= nz; ++j)
            for (int i = 0; i <= nx; ++i) {
                const float x = kX0 + static_cast<float>(i) * kCell, z = kZ0 + static_cast<float>(j) * kCell;
                mesh->positions.emplace_back(x, Terrain::height(x, z), z);
                mesh->normals.push_back(Terrain::normal(x, z));
                mesh->uvs.emplace_back((x - kX0) / kWidth, (z - kZ0) / kDepth);
                mesh->colors.push_back({1, 1, 1, 1});
            }
        const auto row = static_cast<std::uint32_t>(nx + 1);
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(nz); ++j)
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(nx); ++i) {
                const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
                mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
            }
        return mesh;
    }();
    return m;
}

std::shared_ptr<ef::Material> NearMeadow::material() {
    static const std::shared_ptr<ef::Material> m = [] {
        auto mat = ef::Material::make("near meadow", {1, 1, 1, 1});
        mat->texture = map();
        mat->detail = 4;  // a grain texel of about 4 cm
        mat->vertexLight = true;
        return mat;
    }();
    return m;
}
