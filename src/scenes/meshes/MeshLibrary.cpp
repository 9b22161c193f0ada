#include "scenes/meshes/MeshLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>

using ef::Color;
using ef::MeshBuilder;
using ef::Quaternion;
using ef::Vector3;

namespace {

const ef::Mesh& unitBox() { return *ef::Mesh::box(Vector3(1)); }
const ef::Mesh& unitSphere() { return *ef::Mesh::sphere(1, 8); }

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void box(MeshBuilder& b, Vector3 center, Vector3 size, Color c, Quaternion r = ef::Math::identity()) {
    b.add(unitBox(), center, r, size, c);
}

void ellipsoid(MeshBuilder& b, Vector3 center, Vector3 radii, Color c, Quaternion r = ef::Math::identity()) {
    b.add(unitSphere(), center, r, radii, c);
}

// Triangles facing the side `hint` points to (or both sides for thin membranes).
void tri(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2, Color c, Vector3 hint) {
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), hint) < 0) std::swap(p1, p2);
    b.triangle(p0, p1, p2, c);
}
void twoSided(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2, Color c) {
    b.triangle(p0, p1, p2, c);
    b.triangle(p0, p2, p1, c);
}

// A flat rectangle centred at `centre`, spanning `right` and `up` (half extents), facing `out`.
void panel(MeshBuilder& b, Vector3 centre, Vector3 right, Vector3 up, Color c, Vector3 out) {
    tri(b, centre - right - up, centre + right - up, centre + right + up, c, out);
    tri(b, centre - right - up, centre + right + up, centre - right + up, c, out);
}

// A tapered tube from `a` (radius r0) to `z` (radius r1); `caps` closes its ends (left open
// where they sit inside another part: every hidden triangle still costs drawing time).
void frustum(MeshBuilder& b, Vector3 a, Vector3 z, float r0, float r1, Color c, int seg = 6,
             bool caps = true) {
    const Vector3 axis = z - a;
    const float len = glm::length(axis);
    if (len < 1e-5f) return;
    const Vector3 dir = axis / len;
    const Vector3 side = std::abs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, Vector3(0, 1, 0)))
                                                : glm::normalize(glm::cross(dir, Vector3(1, 0, 0)));
    const Vector3 up = glm::cross(side, dir);
    auto ring = [&](Vector3 centre, float r, int i) {
        const float t = 2 * ef::Math::kPi * static_cast<float>(i) / static_cast<float>(seg);
        return centre + (side * std::cos(t) + up * std::sin(t)) * r;
    };
    for (int i = 0; i < seg; ++i) {
        const Vector3 p0 = ring(a, r0, i), p1 = ring(a, r0, i + 1), q0 = ring(z, r1, i),
                      q1 = ring(z, r1, i + 1);
        const Vector3 out = glm::normalize((p0 + p1) * 0.5f - a);
        if (r1 > 1e-4f) {
            tri(b, p0, p1, q1, c, out);
            tri(b, p0, q1, q0, c, out);
            if (caps) tri(b, z, q0, q1, c, dir);
        } else {
            tri(b, p0, p1, z, c, out);
        }
        if (caps && r0 > 1e-4f) tri(b, a, p0, p1, c, -dir);
    }
}

template <class Fn>
MeshLibrary::MeshPtr once(int key, Fn make) {
    static std::mutex m;
    static std::map<int, MeshLibrary::MeshPtr> cache;
    std::lock_guard lock(m);
    auto& slot = cache[key];
    if (!slot) slot = make();
    return slot;
}

// Keys for the cache above.
enum Kind : int {
    kGround = 1,
    kHouse = 10,
    kWalls = 20,
    kRoof = 30,
    kTree = 40,
    kRock = 50,
    kBody = 60,
    kHead,
    kWingL,
    kWingR,
    kTail,
    kAttack,
    kRifle,
    kBolt,
    kBullet,
    kCase,
    kWalker = 80,
    kHero = 90,
    kWall = 1000
};

struct HouseStyle {
    float w = 0, h = 0, d = 0, roof = 0;
    Color walls, roofColor, trim;
};
const HouseStyle kHouses[] = {
    {10, 6, 12, 5, {0.86f, 0.79f, 0.63f, 1}, {0.58f, 0.20f, 0.12f, 1}, {0.36f, 0.23f, 0.13f, 1}},
    {8, 5, 9, 4.5f, {0.66f, 0.50f, 0.33f, 1}, {0.74f, 0.63f, 0.32f, 1}, {0.30f, 0.20f, 0.11f, 1}},
    {12, 7, 10, 5, {0.63f, 0.61f, 0.57f, 1}, {0.30f, 0.32f, 0.40f, 1}, {0.40f, 0.38f, 0.35f, 1}},
};
const HouseStyle& houseStyle(int v) { return kHouses[std::clamp(v, 0, 2)]; }

void addWalls(MeshBuilder& b, const HouseStyle& s) {
    box(b, {0, s.h * 0.5f, 0}, {s.w, s.h, s.d}, s.walls);
    // Corner beams, a door on +Z and windows all round, so a house reads as one from afar.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            box(b, {x * s.w * 0.5f, s.h * 0.5f, z * s.d * 0.5f}, {0.5f, s.h, 0.5f}, s.trim);
    box(b, {0, s.h * 0.98f, 0}, {s.w + 0.3f, 0.35f, s.d + 0.3f}, s.trim);
    const Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    panel(b, {0, 1.3f, s.d * 0.5f + 0.03f}, X * 0.85f, Y * 1.3f, {0.30f, 0.18f, 0.10f, 1}, Z);
    const Color glass{0.20f, 0.26f, 0.36f, 1};
    const float wy = s.h * 0.62f;
    for (float x : {-0.3f, 0.3f}) {
        panel(b, {x * s.w, wy, s.d * 0.5f + 0.03f}, X * 0.6f, Y * 0.6f, glass, Z);
        panel(b, {x * s.w, wy, -s.d * 0.5f - 0.03f}, X * 0.6f, Y * 0.6f, glass, -Z);
    }
    for (float z : {-0.25f, 0.25f}) {
        panel(b, {s.w * 0.5f + 0.03f, wy, z * s.d}, Z * 0.6f, Y * 0.6f, glass, X);
        panel(b, {-s.w * 0.5f - 0.03f, wy, z * s.d}, Z * 0.6f, Y * 0.6f, glass, -X);
    }
}

void addRoof(MeshBuilder& b, const HouseStyle& s) {
    const float o = 0.8f, x = s.w * 0.5f + o, z = s.d * 0.5f + o, y0 = s.h - 0.3f, y1 = s.h + s.roof;
    const Color under = shade(s.roofColor, 0.55f);
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 e0{side * x, y0, -z}, e1{side * x, y0, z}, r0{0, y1, -z}, r1{0, y1, z};
        const Vector3 out{side, 1, 0};
        tri(b, e0, e1, r1, s.roofColor, out);
        tri(b, e0, r1, r0, s.roofColor, out);
        tri(b, e0, e1, r1, under, -out);
        tri(b, e0, r1, r0, under, -out);
    }
    for (float side : {-1.0f, 1.0f}) {
        const float gz = side * s.d * 0.5f;
        tri(b, {-s.w * 0.5f, s.h, gz}, {s.w * 0.5f, s.h, gz}, {0, y1 - 0.25f, gz}, s.walls, {0, 0, side});
    }
    box(b, {s.w * 0.25f, s.h + s.roof * 0.55f, -s.d * 0.2f}, {1.0f, s.roof * 0.9f, 1.0f},
        {0.45f, 0.42f, 0.40f, 1});
}

// Dragon parts: the vertex shades below are multiplied by the skin's colour.
const Color kHide{0.72f, 0.72f, 0.72f, 1};
const Color kBelly{1, 0.97f, 0.85f, 1};
const Color kHorn{1, 1, 0.96f, 1};
const Color kDark{0.35f, 0.35f, 0.35f, 1};

void addBody(MeshBuilder& b) {
    ellipsoid(b, {0, 0, 0}, {1.6f, 1.5f, 3.2f}, kHide);
    ellipsoid(b, {0, -0.45f, 0.2f}, {1.35f, 1.15f, 2.8f}, kBelly);
    frustum(b, {0, 0.5f, 2.4f}, {0, 1.7f, 4.7f}, 0.95f, 0.65f, kHide, 6, false);
    for (float x : {-1.0f, 1.0f}) {
        frustum(b, {x * 1.0f, -0.8f, 1.6f}, {x * 1.2f, -2.4f, 1.9f}, 0.45f, 0.28f, kHide, 5, false);
        frustum(b, {x * 1.1f, -0.6f, -1.6f}, {x * 1.3f, -2.4f, -1.3f}, 0.55f, 0.3f, kHide, 5, false);
        box(b, {x * 1.2f, -2.5f, 2.1f}, {0.55f, 0.25f, 0.8f}, kDark);
        box(b, {x * 1.3f, -2.5f, -1.1f}, {0.6f, 0.25f, 0.85f}, kDark);
    }
    for (int i = 0; i < 6; ++i) {
        const float z = 2.2f - static_cast<float>(i) * 0.95f;
        frustum(b, {0, 1.25f, z}, {0, 1.95f, z - 0.35f}, 0.28f, 0, kHorn, 3, false);
    }
}

void addHead(MeshBuilder& b) {
    ellipsoid(b, {0, 0.4f, 0.7f}, {0.9f, 0.8f, 1.1f}, kHide);
    box(b, {0, 0.2f, 2.0f}, {1.1f, 0.75f, 1.7f}, kHide);
    box(b, {0, -0.3f, 1.8f}, {0.95f, 0.3f, 1.6f}, kBelly);
    for (float x : {-1.0f, 1.0f}) {
        frustum(b, {x * 0.45f, 0.85f, 0.35f}, {x * 0.85f, 1.75f, -0.75f}, 0.2f, 0, kHorn, 4, false);
        box(b, {x * 0.5f, 0.6f, 1.35f}, {0.18f, 0.2f, 0.3f}, {1, 1, 0.2f, 1});
        box(b, {x * 0.3f, 0.45f, 2.85f}, {0.15f, 0.1f, 0.1f}, kDark);
    }
}

void addWing(MeshBuilder& b, float sx) {
    auto P = [sx](float x, float y, float z) { return Vector3(sx * x, y, z); };
    const Vector3 o = P(0, 0, 0), elbow = P(3, 0.6f, 0.5f), wrist = P(6.5f, 0.3f, -0.3f);
    const Vector3 t1 = P(9, 0, -1.8f), t2 = P(7.2f, -0.1f, -3.6f), t3 = P(4.5f, -0.1f, -4.0f),
                  root = P(0.2f, 0, -2.6f);
    const Color membrane{0.9f, 0.86f, 0.8f, 1};
    twoSided(b, wrist, t1, t2, membrane);
    twoSided(b, wrist, t2, t3, membrane);
    twoSided(b, wrist, t3, root, membrane);
    twoSided(b, wrist, root, o, membrane);
    twoSided(b, wrist, o, elbow, membrane);
    frustum(b, o, elbow, 0.3f, 0.22f, kHide, 5, false);
    frustum(b, elbow, wrist, 0.22f, 0.15f, kHide, 5, false);
    for (const Vector3& t : {t1, t2, t3}) frustum(b, wrist, t, 0.1f, 0.0f, kHide, 3, false);
    frustum(b, wrist, wrist + P(0.3f, 0.5f, 0.4f), 0.12f, 0, kHorn, 3, false);
}

void addTail(MeshBuilder& b) {
    const Vector3 p[] = {{0, 0, 0}, {0, -0.3f, -2.5f}, {0, -0.45f, -5}, {0, -0.25f, -7.5f}};
    const float r[] = {0.75f, 0.5f, 0.3f, 0.14f};
    for (int i = 0; i < 3; ++i) frustum(b, p[i], p[i + 1], r[i], r[i + 1], kHide, 6, false);
    const Vector3 tip{0, -0.25f, -9}, base{0, -0.25f, -7.2f}, l{-0.9f, -0.25f, -7.9f},
        rr{0.9f, -0.25f, -7.9f};
    twoSided(b, base, l, tip, kHorn);
    twoSided(b, base, tip, rr, kHorn);
}

ef::Matrix4 placed(Vector3 pos, Quaternion rot = ef::Math::identity(), float scale = 1) {
    return glm::translate(ef::Matrix4(1), pos) * glm::mat4_cast(rot) *
           glm::scale(ef::Matrix4(1), Vector3(scale));
}

struct Outfit {
    Color shirt, trousers, hat;
};
const Outfit kOutfits[] = {
    {{0.62f, 0.24f, 0.18f, 1}, {0.30f, 0.26f, 0.22f, 1}, {0.45f, 0.33f, 0.18f, 1}},
    {{0.25f, 0.42f, 0.62f, 1}, {0.38f, 0.33f, 0.25f, 1}, {0.20f, 0.16f, 0.12f, 1}},
    {{0.55f, 0.55f, 0.30f, 1}, {0.25f, 0.25f, 0.30f, 1}, {0.70f, 0.62f, 0.40f, 1}},
};
const Color kSkin{0.90f, 0.72f, 0.58f, 1};

void addFigure(MeshBuilder& b, Color shirt, Color trousers, Color hat) {
    for (float x : {-1.0f, 1.0f}) {
        box(b, {x * 0.12f, 0.43f, 0}, {0.18f, 0.86f, 0.22f}, trousers);
        box(b, {x * 0.12f, 0.04f, 0.05f}, {0.2f, 0.08f, 0.3f}, {0.18f, 0.13f, 0.10f, 1});
        box(b, {x * 0.34f, 1.22f, 0}, {0.14f, 0.58f, 0.17f}, shirt);
        box(b, {x * 0.34f, 0.88f, 0}, {0.12f, 0.12f, 0.12f}, kSkin);
    }
    box(b, {0, 1.2f, 0}, {0.52f, 0.66f, 0.3f}, shirt);
    ellipsoid(b, {0, 1.66f, 0}, {0.16f, 0.18f, 0.16f}, kSkin);
    box(b, {0, 1.66f, 0.16f}, {0.05f, 0.06f, 0.06f}, shade(kSkin, 0.85f));  // the nose shows the facing
    box(b, {0, 1.82f, 0}, {0.36f, 0.07f, 0.36f}, hat);
    box(b, {0, 1.88f, 0}, {0.22f, 0.12f, 0.22f}, hat);
}

}  // namespace

MeshLibrary::MaterialPtr MeshLibrary::vertexColored() {
    static const MaterialPtr m = ef::Material::make("vertex colours", {1, 1, 1, 1});
    return m;
}

MeshLibrary::MeshPtr MeshLibrary::ground() {
    return once(kGround, [] {
        MeshBuilder b;
        // An odd number of patches puts the player (near the origin) in the middle of one.
        constexpr int kTiles = 11;
        constexpr float kSize = 4400, kTile = kSize / kTiles;
        for (int i = 0; i < kTiles; ++i)
            for (int j = 0; j < kTiles; ++j) {
                // Meadow shades with the odd ploughed or yellowed field away from the middle; few
                // and large patches, since every triangle costs a software rasteriser set-up time.
                const unsigned h =
                    (static_cast<unsigned>(i) * 73856093u) ^ (static_cast<unsigned>(j) * 19349663u);
                const float k = 0.95f + static_cast<float>(h % 5) * 0.02f;
                Color c{0.36f * k, 0.53f * k, 0.24f * k, 1};
                const bool middle = std::abs(i - kTiles / 2) <= 1 && std::abs(j - kTiles / 2) <= 1;
                if (!middle && h % 7 == 3) c = {0.46f * k, 0.47f * k, 0.27f * k, 1};
                const float x0 = -kSize / 2 + static_cast<float>(i) * kTile,
                            z0 = -kSize / 2 + static_cast<float>(j) * kTile;
                b.quadFace({x0, 0, z0}, {x0, 0, z0 + kTile}, {x0 + kTile, 0, z0 + kTile}, {x0 + kTile, 0, z0},
                           c);
            }
        return b.build("ground");
    });
}

MeshLibrary::MeshPtr MeshLibrary::houseWalls(int variant) {
    const int v = std::clamp(variant, 0, 2);
    return once(kWalls + v, [v] {
        MeshBuilder b;
        addWalls(b, houseStyle(v));
        return b.build("house walls");
    });
}

MeshLibrary::MeshPtr MeshLibrary::houseRoof(int variant) {
    const int v = std::clamp(variant, 0, 2);
    return once(kRoof + v, [v] {
        MeshBuilder b;
        addRoof(b, houseStyle(v));
        return b.build("house roof");
    });
}

MeshLibrary::MeshPtr MeshLibrary::house(int variant) {
    const int v = std::clamp(variant, 0, 2);
    return once(kHouse + v, [v] {
        MeshBuilder b;
        addWalls(b, houseStyle(v));
        addRoof(b, houseStyle(v));
        return b.build("house");
    });
}

MeshLibrary::MeshPtr MeshLibrary::tree(int variant) {
    const int v = std::clamp(variant, 0, 1);
    return once(kTree + v, [v] {
        MeshBuilder b;
        const Color bark{0.40f, 0.27f, 0.15f, 1};
        if (v == 0) {
            frustum(b, {0, 0, 0}, {0, 3, 0}, 0.45f, 0.35f, bark, 5, false);
            const Color needles{0.16f, 0.36f, 0.18f, 1};
            frustum(b, {0, 2, 0}, {0, 6, 0}, 3.0f, 0, needles, 7);
            frustum(b, {0, 4, 0}, {0, 7.6f, 0}, 2.3f, 0, shade(needles, 1.1f), 7, false);
            frustum(b, {0, 6, 0}, {0, 9.2f, 0}, 1.5f, 0, shade(needles, 1.2f), 7, false);
        } else {
            frustum(b, {0, 0, 0}, {0, 4.5f, 0}, 0.55f, 0.4f, bark, 5, false);
            const Color leaves{0.30f, 0.55f, 0.20f, 1};
            ellipsoid(b, {0, 6, 0}, {3.4f, 2.8f, 3.4f}, leaves);
            ellipsoid(b, {1.5f, 7.4f, 0.6f}, {2.0f, 1.8f, 2.0f}, shade(leaves, 1.12f));
            ellipsoid(b, {-1.2f, 7.0f, -0.9f}, {1.8f, 1.6f, 1.8f}, shade(leaves, 0.9f));
        }
        return b.build(v == 0 ? "fir" : "tree");
    });
}

MeshLibrary::MeshPtr MeshLibrary::wall(float length) {
    const float len = std::clamp(length, 0.5f, 1000.0f);
    return once(kWall + static_cast<int>(std::lround(len * 10)), [len] {
        MeshBuilder b;
        const Color stone{0.58f, 0.56f, 0.52f, 1};
        box(b, {0, 0.7f, 0}, {len, 1.4f, 0.8f}, stone);
        box(b, {0, 1.5f, 0}, {len + 0.1f, 0.22f, 0.95f}, shade(stone, 0.8f));
        const int blocks = std::max(1, static_cast<int>(len / 1.2f));
        for (int i = 0; i < blocks; ++i) {
            const float x = -len / 2 + (static_cast<float>(i) + 0.5f) * len / static_cast<float>(blocks);
            const float y = (i % 2) ? 0.35f : 1.0f;
            box(b, {x, y, 0}, {len / static_cast<float>(blocks) * 0.8f, 0.5f, 0.86f},
                shade(stone, i % 3 ? 0.92f : 1.06f));
        }
        return b.build("wall");
    });
}

MeshLibrary::MeshPtr MeshLibrary::rock() {
    return once(kRock, [] {
        MeshBuilder b;
        b.add(*ef::Mesh::sphere(1, 6), {0, 0.4f, 0}, ef::Math::euler(10, 30, 5), {1.4f, 0.8f, 1.1f},
              {0.5f, 0.49f, 0.47f, 1});
        return b.build("rock");
    });
}

MeshLibrary::MeshPtr MeshLibrary::dragonBody() {
    return once(kBody, [] {
        MeshBuilder b;
        addBody(b);
        return b.build("dragon body");
    });
}

MeshLibrary::MeshPtr MeshLibrary::dragonHead() {
    return once(kHead, [] {
        MeshBuilder b;
        addHead(b);
        return b.build("dragon head");
    });
}

MeshLibrary::MeshPtr MeshLibrary::dragonWing(bool left) {
    return once(left ? kWingL : kWingR, [left] {
        MeshBuilder b;
        addWing(b, left ? -1.0f : 1.0f);
        return b.build(left ? "dragon wing L" : "dragon wing R");
    });
}

MeshLibrary::MeshPtr MeshLibrary::dragonTail() {
    return once(kTail, [] {
        MeshBuilder b;
        addTail(b);
        return b.build("dragon tail");
    });
}

MeshLibrary::DragonLayout MeshLibrary::dragonLayout() {
    return {{0, 1.7f, 4.7f}, {-1.2f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.0f}, {0, 0.1f, -3.0f}};
}

MeshLibrary::MaterialPtr MeshLibrary::dragonSkin(int index) {
    static const std::array<MaterialPtr, kDragonSkinCount> skins = [] {
        auto green = ef::Material::make("dragon skin green", {0.42f, 0.62f, 0.26f, 1});
        green->emission = {0.03f, 0.05f, 0.02f, 1};
        auto red = ef::Material::make("dragon skin crimson", {0.80f, 0.22f, 0.16f, 1});
        red->emission = {0.06f, 0.02f, 0.01f, 1};
        return std::array<MaterialPtr, kDragonSkinCount>{green, red};
    }();
    return skins[static_cast<std::size_t>(std::clamp(index, 0, kDragonSkinCount - 1))];
}

MeshLibrary::MeshPtr MeshLibrary::attackDragon() {
    return once(kAttack, [] {
        constexpr float s = 1.4f;
        const DragonLayout l = dragonLayout();
        MeshBuilder b;
        b.add(*dragonBody(), placed({0, 0, 0}, ef::Math::identity(), s));
        b.add(*dragonHead(), placed(l.head * s, ef::Math::euler(15, 0, 0), s));
        b.add(*dragonWing(true), placed(l.wingLeft * s, ef::Math::euler(0, 0, 20), s));
        b.add(*dragonWing(false), placed(l.wingRight * s, ef::Math::euler(0, 0, -20), s));
        b.add(*dragonTail(), placed(l.tail * s, ef::Math::identity(), s));
        return b.build("attack dragon");
    });
}

MeshLibrary::MaterialPtr MeshLibrary::attackDragonSkin() {
    static const MaterialPtr m = [] {
        auto mat = ef::Material::make("attack dragon skin", {0.26f, 0.22f, 0.28f, 1});
        mat->emission = {0.10f, 0.02f, 0.0f, 1};
        return mat;
    }();
    return m;
}

MeshLibrary::MeshPtr MeshLibrary::rifle() {
    return once(kRifle, [] {
        MeshBuilder b;
        const Color wood{0.46f, 0.28f, 0.14f, 1}, metal{0.20f, 0.20f, 0.22f, 1},
            black{0.08f, 0.08f, 0.09f, 1};
        box(b, {0, -0.03f, -0.32f}, {0.07f, 0.15f, 0.42f}, wood);
        box(b, {0, -0.09f, -0.05f}, {0.06f, 0.16f, 0.09f}, wood, ef::Math::euler(-20, 0, 0));
        box(b, {0, 0.04f, 0.12f}, {0.075f, 0.085f, 0.36f}, metal);
        box(b, {0, 0.0f, 0.5f}, {0.08f, 0.075f, 0.42f}, wood);
        frustum(b, {0, 0.055f, 0.28f}, {0, 0.055f, 1.08f}, 0.022f, 0.016f, metal, 8);
        box(b, {0, -0.035f, 0.06f}, {0.015f, 0.06f, 0.07f}, black);
        // Scope with its mounts.
        frustum(b, {0, 0.155f, -0.02f}, {0, 0.155f, 0.36f}, 0.026f, 0.026f, black, 10);
        frustum(b, {0, 0.155f, 0.30f}, {0, 0.155f, 0.44f}, 0.03f, 0.042f, black, 10);
        frustum(b, {0, 0.155f, -0.10f}, {0, 0.155f, 0.0f}, 0.036f, 0.028f, black, 10);
        for (float z : {0.04f, 0.26f}) box(b, {0, 0.105f, z}, {0.03f, 0.05f, 0.03f}, metal);
        return b.build("rifle");
    });
}

MeshLibrary::MeshPtr MeshLibrary::rifleBolt() {
    return once(kBolt, [] {
        MeshBuilder b;
        const Color steel{0.58f, 0.58f, 0.62f, 1};
        frustum(b, {0, 0, -0.07f}, {0, 0, 0.07f}, 0.013f, 0.013f, steel, 6);
        frustum(b, {0, 0, -0.03f}, {0.07f, -0.035f, -0.03f}, 0.008f, 0.008f, steel, 5);
        ellipsoid(b, {0.075f, -0.038f, -0.03f}, Vector3(0.018f), steel);
        return b.build("rifle bolt");
    });
}

Vector3 MeshLibrary::rifleBoltOffset() { return {0.045f, 0.06f, 0.02f}; }

MeshLibrary::MeshPtr MeshLibrary::bullet() {
    return once(kBullet, [] {
        MeshBuilder b;
        frustum(b, {0, 0, -0.15f}, {0, 0, 0.05f}, 0.04f, 0.04f, {0.80f, 0.62f, 0.26f, 1}, 8);
        frustum(b, {0, 0, 0.05f}, {0, 0, 0.15f}, 0.04f, 0.0f, {0.76f, 0.42f, 0.22f, 1}, 8);
        return b.build("bullet");
    });
}

MeshLibrary::MeshPtr MeshLibrary::bulletCase() {
    return once(kCase, [] {
        MeshBuilder b;
        frustum(b, {0, 0, -0.1f}, {0, 0, 0.1f}, 0.042f, 0.036f, {0.86f, 0.68f, 0.28f, 1}, 8);
        return b.build("bullet case");
    });
}

MeshLibrary::MeshPtr MeshLibrary::walker(int variant) {
    const int v = std::clamp(variant, 0, 2);
    return once(kWalker + v, [v] {
        MeshBuilder b;
        const Outfit& o = kOutfits[v];
        addFigure(b, o.shirt, o.trousers, o.hat);
        return b.build("walker");
    });
}

MeshLibrary::MeshPtr MeshLibrary::hero() {
    return once(kHero, [] {
        MeshBuilder b;
        const Color armour{0.58f, 0.62f, 0.70f, 1};
        addFigure(b, armour, shade(armour, 0.7f), shade(armour, 1.15f));
        box(b, {0, 1.1f, -0.2f}, {0.58f, 0.95f, 0.05f}, {0.62f, 0.10f, 0.10f, 1});
        box(b, {0.36f, 1.35f, 0.12f}, {0.05f, 0.95f, 0.02f}, {0.85f, 0.85f, 0.9f, 1});
        box(b, {0.36f, 0.88f, 0.12f}, {0.2f, 0.04f, 0.05f}, {0.45f, 0.35f, 0.12f, 1});
        box(b, {-0.42f, 1.15f, 0.05f}, {0.06f, 0.5f, 0.4f}, {0.45f, 0.30f, 0.14f, 1});
        return b.build("hero");
    });
}
