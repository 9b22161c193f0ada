#include "scenes/meshes/Terrain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <mutex>

#include "platform/render/NoiseMaps.hpp"
#include "platform/render/Palette.hpp"
#include "platform/render/Sprite.hpp"

using ef::Color;
using ef::Vector2;
using ef::Vector3;

namespace {

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
Color mixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

const Vector2 kVillageCentre{0, 400};
// The painted map covers this square; outside it the vertex colours carry the ground.
constexpr float kMapX0 = -500, kMapZ0 = -160, kMapSize = 1000;
constexpr int kMapTexels = 256;
constexpr float kMapFade = 90;  // the map's border band, where it hands over to the vertices
// The ground colliders' slabs cover this rectangle; beyond it the ground is the flat plane
// until the hills, where nothing walks.
constexpr float kSlabX0 = -390, kSlabX1 = 390, kSlabZ0 = 110, kSlabZ1 = 710, kSlabCell = 50;

// The road from the player's spot through the village, and paths off it.
struct Segment {
    Vector2 a, b;
    float halfWidth;
};
const Segment kPaths[] = {
    {{20, 130}, {12, 170}, 2.6f},    {{12, 170}, {-8, 250}, 3.2f},   {{-8, 250}, {-20, 360}, 3.2f},
    {{-20, 360}, {10, 470}, 3.2f},   {{10, 470}, {30, 620}, 3.2f},   {{-8, 250}, {-120, 250}, 1.6f},
    {{-20, 360}, {-200, 440}, 1.6f}, {{12, 300}, {80, 290}, 1.6f},   {{80, 290}, {170, 400}, 1.6f},
    {{10, 470}, {110, 540}, 1.6f},   {{10, 470}, {-100, 560}, 1.6f}, {{-8, 250}, {-60, 200}, 1.6f},
    {{12, 200}, {230, 250}, 1.6f},   {{-20, 330}, {-30, 330}, 1.6f}, {{20, 160}, {-70, 150}, 1.4f},
};

float segmentDistance(Vector2 p, const Segment& s) {
    const Vector2 d = s.b - s.a;
    const float t = std::clamp(glm::dot(p - s.a, d) / std::max(1e-4f, glm::dot(d, d)), 0.0f, 1.0f);
    return glm::length(p - (s.a + d * t)) - s.halfWidth;
}

// Grid lines: fine under the painted map, stretching toward the horizon.
std::vector<float> gridLines(float fineFrom, float fineTo, float fineStep, float reach) {
    std::vector<float> v;
    for (float x = fineFrom; x <= fineTo + 0.01f; x += fineStep) v.push_back(x);
    float step = fineStep;
    for (float x = fineTo; x < reach;) {
        step *= 1.35f;
        x += step;
        v.push_back(x);
    }
    step = fineStep;
    for (float x = fineFrom; x > -reach;) {
        step *= 1.35f;
        x -= step;
        v.insert(v.begin(), x);
    }
    return v;
}

// The wide country's colour at a point: meadow shades, dry patches, hills going blue-green.
Color countryColour(float x, float z, float h) {
    const float n = ef::NoiseMaps::fractal(x * 0.004f, z * 0.004f, 3, 5);
    Color c = mixColor(ef::Palette::kGrassDark, ef::Palette::kGrass, n);
    c = mixColor(c, ef::Palette::kDryGrass,
                 smoothstep(0.55f, 0.8f, ef::NoiseMaps::fractal(x * 0.002f, z * 0.002f, 2, 9)) * 0.6f);
    c = mixColor(c, ef::Palette::kHillFar, smoothstep(30, 140, h) * 0.7f);
    c = mixColor(c, ef::Palette::kRock, smoothstep(150, 230, h) * 0.8f);
    return c;
}

std::shared_ptr<const ef::Sprite> groundMap();

}  // namespace

// Grass, dry grass and earth by noise, fields in strips before the village, road and paths
// on top.
Color Terrain::mapColour(float x, float z) {
    const float n = ef::NoiseMaps::fractal(x * 0.02f, z * 0.02f, 3, 3);
    const float dry = ef::NoiseMaps::fractal(x * 0.006f + 7, z * 0.006f, 2, 11);
    Color c = mixColor(ef::Palette::kGrassDark, ef::Palette::kGrass, n);
    c = mixColor(c, ef::Palette::kDryGrass, smoothstep(0.5f, 0.75f, dry) * 0.8f);
    // Fields: strips of wheat and ploughed earth left and right of the road.
    const bool field = (z > 110 && z < 230 && std::abs(x) > 40 && std::abs(x) < 380) ||
                       (z > 600 && z < 760 && std::abs(x) > 80 && std::abs(x) < 420);
    if (field) {
        const float strip = std::fmod(std::abs(x) + (z > 400 ? 30.0f : 0.0f), 60.0f);
        const bool ploughed = strip < 26;
        const float rows = 0.85f + 0.15f * std::sin(z * 1.3f);
        Color f = ploughed ? ef::Palette::kEarth : ef::Palette::kHay;
        f = {f.r * rows, f.g * rows, f.b * rows, 1};
        c = mixColor(c, f, 0.85f);
    }
    // Worn earth round the path edges, then the path itself.
    const float d = Terrain::distanceToPath(x, z);
    c = mixColor(c, ef::Palette::kEarth, (1 - smoothstep(0, 3.5f, d)) * 0.6f);
    c = mixColor(c, ef::Palette::kPath, 1 - smoothstep(-0.5f, 0.8f, d));
    const float grain = 0.94f + 0.12f * ef::NoiseMaps::fractal(x * 0.3f, z * 0.3f, 1, 21);
    return {c.r * grain, c.g * grain, c.b * grain, 1};
}

namespace {

std::shared_ptr<const ef::Sprite> groundMap() {
    static const std::shared_ptr<const ef::Sprite> sprite = ef::Sprite::painted("ground map", [] {
        ef::ImageData img;
        img.width = img.height = kMapTexels;
        img.rgba.resize(static_cast<std::size_t>(kMapTexels) * kMapTexels * 4);
        const float texel = kMapSize / kMapTexels;
        const std::vector<std::uint8_t> grain = ef::NoiseMaps::tiling(64, 3, 71);
        for (int j = 0; j < kMapTexels; ++j)
            for (int i = 0; i < kMapTexels; ++i) {
                const float x = kMapX0 + (static_cast<float>(i) + 0.5f) * texel;
                const float z = kMapZ0 + (static_cast<float>(j) + 0.5f) * texel;
                // Toward the border the map fades to white: there the vertex colours take over.
                const float edge =
                    std::min({x - kMapX0, kMapX0 + kMapSize - x, z - kMapZ0, kMapZ0 + kMapSize - z});
                const Color c =
                    mixColor({1, 1, 1, 1}, Terrain::mapColour(x, z), smoothstep(8, kMapFade - 8, edge));
                std::uint8_t* p =
                    &img.rgba[(static_cast<std::size_t>(j) * kMapTexels + static_cast<std::size_t>(i)) * 4];
                p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
                p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
                p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
                // Alpha holds fine tiling noise, sampled many times across the map for close-up grain.
                p[3] = grain[static_cast<std::size_t>(j % 64) * 64 + static_cast<std::size_t>(i % 64)];
            }
        return img;
    });
    return sprite;
}

}  // namespace

float Terrain::distanceToPath(float x, float z) {
    float d = 1e9f;
    for (const Segment& s : kPaths) d = std::min(d, segmentDistance({x, z}, s));
    return d;
}

float Terrain::height(float x, float z) {
    const float fromPlayer = std::sqrt(x * x + z * z);
    const float open = smoothstep(110, 240, fromPlayer);  // flat round the player and the story stage
    const float fromVillage = glm::length(Vector2(x * 0.9f, z) - kVillageCentre);
    const float village = 1 - smoothstep(120, 440, fromVillage);
    const float rise = 9.0f * village;
    const float roll = 2.4f * std::sin(x * 0.012f + 1.3f) * std::sin(z * 0.010f + 0.4f) +
                       1.3f * std::sin((x * 0.7f - z) * 0.02f);
    // Hills round the horizon, higher where the noise says.
    const float around = std::max(1.0f, fromPlayer);
    const float ridge = ef::NoiseMaps::fractal(x / around * 3 + 10, z / around * 3 + 10, 3, 31);
    const float hills = smoothstep(900, 2000, fromPlayer) * (80 + 300 * ridge * ridge);
    // Rolling only over the ground colliders' slabs (fading out before their edge), and never
    // below the flat plane round them: what walks or falls meets the ground it sees.
    const float inX = std::min(x - kSlabX0, kSlabX1 - x), inZ = std::min(z - kSlabZ0, kSlabZ1 - z);
    const float onSlabs = smoothstep(0, 120, std::min(inX, inZ));
    return std::max(0.0f, open * onSlabs * (rise + roll * (1 - 0.6f * village))) + hills;
}

Vector3 Terrain::normal(float x, float z) {
    constexpr float e = 2;
    const float dx = height(x + e, z) - height(x - e, z);
    const float dz = height(x, z + e) - height(x, z - e);
    return glm::normalize(Vector3(-dx, 2 * e, -dz));
}

float Terrain::lowestUnder(Vector3 centre, Vector2 halfSize, float yawDegrees) {
    const float c = std::cos(yawDegrees * ef::Math::kDeg2Rad), s = std::sin(yawDegrees * ef::Math::kDeg2Rad);
    float low = height(centre.x, centre.z);
    for (float u : {-1.0f, 0.0f, 1.0f})
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            const float lx = u * halfSize.x, lz = v * halfSize.y;
            low = std::min(low, height(centre.x + lx * c + lz * s, centre.z - lx * s + lz * c));
        }
    return low;
}

namespace {

bool underNearMeadow(float x0, float x1, float z0, float z1) {
    constexpr float e = 0.01f;
    return x0 >= Terrain::kNearX0 - e && x1 <= Terrain::kNearX1 + e && z0 >= Terrain::kNearZ0 - e &&
           z1 <= Terrain::kNearZ1 + e;
}

std::vector<std::shared_ptr<const ef::Mesh>> buildTiles(bool besideNearMeadow) {
    const std::vector<float> xs = gridLines(kMapX0, kMapX0 + kMapSize, 32, 2900);
    const std::vector<float> zs = gridLines(kMapZ0, kMapZ0 + kMapSize, 32, 2900);
    const auto cellsX = static_cast<std::uint32_t>(xs.size() - 1),
               cellsZ = static_cast<std::uint32_t>(zs.size() - 1);
    std::vector<std::shared_ptr<const ef::Mesh>> out;
    for (std::uint32_t tz = 0; tz < Terrain::kTiles; ++tz)
        for (std::uint32_t tx = 0; tx < Terrain::kTiles; ++tx) {
            const std::uint32_t i0 = cellsX * tx / Terrain::kTiles, i1 = cellsX * (tx + 1) / Terrain::kTiles;
            const std::uint32_t j0 = cellsZ * tz / Terrain::kTiles, j1 = cellsZ * (tz + 1) / Terrain::kTiles;
            auto mesh = std::make_shared<ef::Mesh>();
            mesh->name = "terrain";
            for (std::uint32_t j = j0; j <= j1; ++j)
                for (std::uint32_t i = i0; i <= i1; ++i) {
                    const float x = xs[i], z = zs[j], h = Terrain::height(x, z);
                    mesh->positions.emplace_back(x, h, z);
                    mesh->normals.push_back(Terrain::normal(x, z));
                    mesh->uvs.emplace_back((x - kMapX0) / kMapSize, (z - kMapZ0) / kMapSize);
                    // Under the map the vertices are white (the map carries the colour),
                    // fading to the country's colour over the map's border band.
                    const float edge =
                        std::min({x - kMapX0, kMapX0 + kMapSize - x, z - kMapZ0, kMapZ0 + kMapSize - z});
                    mesh->colors.push_back(
                        mixColor(countryColour(x, z, h), {1, 1, 1, 1}, smoothstep(8, kMapFade - 8, edge)));
                }
            // Triangles wind so (b - a) x (c - a) points up: along +Z, then +X.
            const std::uint32_t row = i1 - i0 + 1;
            for (std::uint32_t j = 0; j < j1 - j0; ++j)
                for (std::uint32_t i = 0; i < i1 - i0; ++i) {
                    if (besideNearMeadow &&
                        underNearMeadow(xs[i0 + i], xs[i0 + i + 1], zs[j0 + j], zs[j0 + j + 1]))
                        continue;
                    const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
                    mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
                }
            out.push_back(std::move(mesh));
        }
    return out;
}

}  // namespace

std::vector<std::shared_ptr<const ef::Mesh>> Terrain::meshes() {
    // Only the menu's stage shows the whole ground: its tiles live while a scene holds them,
    // not beside the match's own set for the rest of the run. Scenes are built off the main
    // thread, hence the lock.
    static std::mutex lock;
    static std::vector<std::weak_ptr<const ef::Mesh>> shown;
    const std::lock_guard<std::mutex> hold(lock);
    std::vector<std::shared_ptr<const ef::Mesh>> tiles;
    for (const auto& w : shown)
        if (auto tile = w.lock()) tiles.push_back(std::move(tile));
    if (!shown.empty() && tiles.size() == shown.size()) return tiles;
    tiles = buildTiles(false);
    shown.assign(tiles.begin(), tiles.end());
    return tiles;
}

const std::vector<std::shared_ptr<const ef::Mesh>>& Terrain::meshesBesideNearMeadow() {
    static const std::vector<std::shared_ptr<const ef::Mesh>> tiles = buildTiles(true);
    return tiles;
}

std::shared_ptr<ef::Material> Terrain::material() {
    static const std::shared_ptr<ef::Material> m = [] {
        auto mat = ef::Material::make("terrain", {1, 1, 1, 1});
        mat->texture = groundMap();
        mat->detail = 24;
        mat->vertexLight = true;
        return mat;
    }();
    return m;
}

std::vector<Terrain::Slab> Terrain::colliderSlabs() {
    std::vector<Slab> slabs;
    for (float x = kSlabX0; x < kSlabX1 - 1; x += kSlabCell)
        for (float z = kSlabZ0; z < kSlabZ1 - 1; z += kSlabCell) {
            const float cx = x + kSlabCell / 2, cz = z + kSlabCell / 2;
            // Flat cells are the plane's already.
            if (height(cx, cz) < 0.05f && height(x, z) < 0.05f &&
                height(x + kSlabCell, z + kSlabCell) < 0.05f && height(x, z + kSlabCell) < 0.05f &&
                height(x + kSlabCell, z) < 0.05f)
                continue;
            // The plane nearest the ground over the whole cell (least squares over a 5 x 5
            // grid), not the tangent at its middle: half the error at the corners.
            float sumH = 0, sumXH = 0, sumZH = 0, sumXX = 0;
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j) {
                    const float u = static_cast<float>(i) * kSlabCell / 4,
                                v = static_cast<float>(j) * kSlabCell / 4;
                    const float h = height(cx + u, cz + v);
                    sumH += h, sumXH += u * h, sumZH += v * h, sumXX += u * u;
                }
            const float a = sumH / 25, b = sumXH / sumXX, c = sumZH / sumXX;  // the grid is square
            slabs.push_back({{cx, a, cz}, glm::normalize(Vector3(-b, 1, -c)), kSlabCell + 2});
        }
    return slabs;
}
