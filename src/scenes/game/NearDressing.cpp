/*
 * Scatters tufts, flowers and stones over a ring round the origin and bakes them into one mesh. A
 * single Scatter is passed through all the builders, so each piece depends on how many numbers the
 * earlier ones drew: adding a draw or reordering the loops moves everything after it. The mesh and
 * its material are built on first use and then shared by later callers.
 */
#include "scenes/game/NearDressing.hpp"

#include <cmath>
#include <cstdint>

#include "platform/render/Palette.hpp"
#include "scenes/meshes/Terrain.hpp"

using ef::Color;
using ef::Vector3;

namespace {

// Its own sequence, so the scattering never draws on the match's random numbers.
class Scatter {
  public:
    float next() {
        // A linear congruential step that relies on unsigned wrap-around. The top 24 bits are used
        // because the low bits of such a generator repeat quickly; dividing by 2^24 - 1 makes both
        // 0 and 1 possible results.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((state_ >> 40) & 0xffffffu) / 16777215.0f;
    }
    float between(float a, float b) { return a + (b - a) * next(); }

  private:
    std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

void tuft(ef::MeshBuilder& b, Scatter& s, Vector3 at) {
    const int blades = 8 + static_cast<int>(s.next() * 6);
    const bool dry = s.next() < 0.25f;
    for (int i = 0; i < blades; ++i) {
        const float a = s.between(0, 2 * ef::Math::kPi), lean = s.between(0.05f, 0.18f);
        const float h = s.between(0.14f, 0.36f), w = s.between(0.025f, 0.045f);
        // 1.57 is about a quarter turn, so the blade's width lies across the direction it leans
        // in.
        const Vector3 side{std::cos(a + 1.57f) * w, 0, std::sin(a + 1.57f) * w};
        const Vector3 base = at + Vector3(std::cos(a), 0, std::sin(a)) * s.between(0.0f, 0.09f);
        const Vector3 tip = base + Vector3(std::cos(a) * lean, h, std::sin(a) * lean);
        const Color c = shade(dry ? ef::Palette::kDryGrass : ef::Palette::kGrass, s.between(0.75f, 1.1f));
        b.triangle(base - side, base + side, tip, c);
    }
}

void flower(ef::MeshBuilder& b, Scatter& s, Vector3 at) {
    const Color petals[] = {{0.97f, 0.96f, 0.90f, 1}, {0.98f, 0.84f, 0.26f, 1}, {0.66f, 0.52f, 0.86f, 1}};
    const float h = s.between(0.18f, 0.3f);
    const Vector3 side{0.008f, 0, 0};
    b.triangle(at - side, at + side, at + Vector3(0, h, 0), shade(ef::Palette::kGrassDark, 0.9f));
    // 2.99 rather than 3 keeps the index inside the array when next() returns exactly 1: 2.99
    // truncates to 2.
    const Color p = petals[static_cast<int>(s.next() * 2.99f)];
    b.add(ef::Mesh::sphere(1, 6), at + Vector3(0, h, 0), ef::Math::identity(), Vector3(0.05f, 0.02f, 0.05f),
          p);
}

void stone(ef::MeshBuilder& b, Scatter& s, Vector3 at) {
    const float r = s.between(0.08f, 0.2f);
    b.add(ef::Mesh::sphere(1, 5), at, ef::Math::euler(0, s.between(0, 180), 0),
          Vector3(r, r * s.between(0.35f, 0.55f), r * s.between(0.7f, 1.0f)),
          shade(ef::Palette::kStone, s.between(0.8f, 1.0f)));
}

}  // namespace

std::shared_ptr<const ef::Mesh> NearDressing::mesh() {
    static const std::shared_ptr<const ef::Mesh> m = [] {
        ef::MeshBuilder b;
        Scatter s;
        // Evenly over the ring's area, more of it close by where it shows most.
        auto place = [&] {
            const float t = s.next();
            // Squaring t pulls pieces inward: t = 0.5 gives 3.2 + 7.8 * 0.25 = 5.15, so half of
            // them land within the first quarter of the ring's width.
            const float r = kInner + (kOuter - kInner) * t * t;
            const float a = s.between(0, 2 * ef::Math::kPi);
            const float x = std::sin(a) * r, z = std::cos(a) * r;
            return Vector3(x, Terrain::height(x, z), z);
        };
        for (int i = 0; i < 130; ++i) tuft(b, s, place());
        for (int i = 0; i < 36; ++i) flower(b, s, place());
        for (int i = 0; i < 10; ++i) stone(b, s, place());
        return b.build("near dressing");
    }();
    return m;
}

std::shared_ptr<ef::Material> NearDressing::material() {
    static const std::shared_ptr<ef::Material> m = [] {
        auto mat = ef::Material::make("near dressing", {1, 1, 1, 1});
        mat->doubleSided = true;  // single blades
        mat->sway = 30;           // a blade's tip moves a few centimetres in the wind
        return mat;
    }();
    return m;
}
