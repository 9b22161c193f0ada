/*
 * Models dragons, walking figures, a hero and ammunition from boxes, ellipsoids and tapered tubes,
 * with the colours stored at the vertices. A public getter passes a key and a building lambda to
 * once, which builds the mesh on the first request and returns the same pointer afterwards. The
 * dragon comes in parts placed by dragonLayout, and attackDragon merges those same parts into a
 * single larger mesh. Materials are function statics and tint the vertex colours, so one set of
 * parts serves differently coloured dragons.
 */
#include "scenes/meshes/MeshLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>

#include "scenes/meshes/MeshParts.hpp"

using ef::Color;
using ef::MeshBuilder;
using ef::Quaternion;
using ef::Vector3;

namespace {

using mesh_parts::box;
using mesh_parts::ellipsoid;
using mesh_parts::frustum;
using mesh_parts::shade;
using mesh_parts::tri;
using mesh_parts::twoSided;

// Every lambda has its own type, so each getter gets its own copy of this function with its own
// mutex and cache. That is what lets attackDragon call the part getters while its own lock is
// held; with one common type for make, the mutex would be locked twice by the same thread.
// Building happens under the lock, so two threads cannot build the same mesh. If make throws, the
// slot stays empty and the next call tries again.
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
    // A key must be unique among the meshes one getter can return, such as the two wings. Walkers
    // add their variant to kWalker, taking 80 to 82, so leave room after it.
    kBody = 60,
    kHead,
    kWingL,
    kWingR,
    kTail,
    kAttack,
    kBullet,
    kCase,
    kWalker = 80,
    kHero = 90,
};

// Dragon parts: the vertex shades below are multiplied by the skin's colour.
const Color kHide{0.72f, 0.72f, 0.72f, 1};
const Color kBelly{1, 0.97f, 0.85f, 1};
const Color kHorn{1, 1, 0.96f, 1};
const Color kDark{0.35f, 0.35f, 0.35f, 1};

void addBody(MeshBuilder& b) {
    ellipsoid(b, {0, 0, 0}, {1.6f, 1.5f, 3.2f}, kHide);
    // The belly is narrower than the hide and mostly buried in it, but set lower: it reaches y
    // -1.6 against the hide's -1.5. Only that lower part shows, which gives the pale underside
    // without a second surface fighting the first.
    ellipsoid(b, {0, -0.45f, 0.2f}, {1.35f, 1.15f, 2.8f}, kBelly);
    // The neck ends exactly at the head joint in dragonLayout; move both together.
    frustum(b, {0, 0.5f, 2.4f}, {0, 1.7f, 4.7f}, 0.95f, 0.65f, kHide, 6, false);
    for (float x : {-1.0f, 1.0f}) {
        frustum(b, {x * 1.0f, -0.8f, 1.6f}, {x * 1.2f, -2.4f, 1.9f}, 0.45f, 0.28f, kHide, 5, false);
        frustum(b, {x * 1.1f, -0.6f, -1.6f}, {x * 1.3f, -2.4f, -1.3f}, 0.55f, 0.3f, kHide, 5, false);
        box(b, {x * 1.2f, -2.5f, 2.1f}, {0.55f, 0.25f, 0.8f}, kDark);
        box(b, {x * 1.3f, -2.5f, -1.1f}, {0.6f, 0.25f, 0.85f}, kDark);
    }
    for (int i = 0; i < 6; ++i) {
        // Six spikes from z 2.2 back to -2.55, each leaning 0.35 toward the tail.
        const float z = 2.2f - static_cast<float>(i) * 0.95f;
        frustum(b, {0, 1.25f, z}, {0, 1.95f, z - 0.35f}, 0.28f, 0, kHorn, 3, false);
    }
}

// Built around the neck joint at the origin, with the snout toward +Z. The loop mirrors horns,
// eyes and the dark snout marks across X.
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

// The whole wing in one piece from the shoulder at the origin; sx of -1 mirrors it to the left.
// Mirroring flips a triangle's winding, which does no harm here because the membranes are
// two-sided.
void addWing(MeshBuilder& b, float sx) {
    auto P = [sx](float x, float y, float z) { return Vector3(sx * x, y, z); };
    const Vector3 o = P(0, 0, 0), elbow = P(3, 0.6f, 0.5f), wrist = P(6.5f, 0.3f, -0.3f);
    const Vector3 t1 = P(9, 0, -1.8f), t2 = P(7.2f, -0.1f, -3.6f), t3 = P(4.5f, -0.1f, -4.0f),
                  root = P(0.2f, 0, -2.6f);
    const Color membrane{0.9f, 0.86f, 0.8f, 1};
    // A fan around the wrist: neighbouring triangles share an edge, so the membrane is closed from
    // the first finger to the elbow.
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
    // Each section starts with the point and radius where the one before ended, so the tail tapers
    // from 0.75 to 0.14 without steps.
    for (int i = 0; i < 3; ++i) frustum(b, p[i], p[i + 1], r[i], r[i + 1], kHide, 6, false);
    // The spade's base at z -7.2 is inside the tail, which runs to -7.5, so no gap shows at its
    // root.
    const Vector3 tip{0, -0.25f, -9}, base{0, -0.25f, -7.2f}, l{-0.9f, -0.25f, -7.9f},
        rr{0.9f, -0.25f, -7.9f};
    twoSided(b, base, l, tip, kHorn);
    twoSided(b, base, tip, rr, kHorn);
}

// Scales first, then rotates, then moves. The position is therefore not scaled, and a caller
// enlarging a whole model must scale its joint offsets itself.
ef::Matrix4 placed(Vector3 pos, Quaternion rot = ef::Math::identity(), float scale = 1) {
    return glm::translate(ef::Matrix4(1), pos) * glm::mat4_cast(rot) *
           glm::scale(ef::Matrix4(1), Vector3(scale));
}

struct Outfit {
    Color shirt, trousers, hat;
};
// walker clamps its variant to these three entries; change its limit along with the table.
const Outfit kOutfits[] = {
    {{0.62f, 0.24f, 0.18f, 1}, {0.30f, 0.26f, 0.22f, 1}, {0.45f, 0.33f, 0.18f, 1}},
    {{0.25f, 0.42f, 0.62f, 1}, {0.38f, 0.33f, 0.25f, 1}, {0.20f, 0.16f, 0.12f, 1}},
    {{0.55f, 0.55f, 0.30f, 1}, {0.25f, 0.25f, 0.30f, 1}, {0.70f, 0.62f, 0.40f, 1}},
};
const Color kSkin{0.90f, 0.72f, 0.58f, 1};

// A blocky person facing +Z, shared by walkers and the hero, who differ in colours and in what is
// added afterwards. Limbs are mirrored across X, so the figure stands with its arms at its sides.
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

// White, so that the colours stored in a mesh appear unchanged.
MeshLibrary::MaterialPtr MeshLibrary::vertexColored() {
    static const MaterialPtr m = ef::Material::make("vertex colours", {1, 1, 1, 1});
    return m;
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

// Both sides come from the same lambda and so share one cache; the two keys keep them apart.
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

// Joints in the body's space: head, left wing, right wing, tail. The tail's at z -3.0 lies just
// inside the body's rear end at -3.2, which hides its open root.
MeshLibrary::DragonLayout MeshLibrary::dragonLayout() {
    return {{0, 1.7f, 4.7f}, {-1.2f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.0f}, {0, 0.1f, -3.0f}};
}

MeshLibrary::MaterialPtr MeshLibrary::dragonSkin(int index) {
    // The list must hold kDragonSkinCount entries. A larger count without a new material here
    // would still compile and leave the extra slots empty.
    static const std::array<MaterialPtr, kDragonSkinCount> skins = [] {
        auto green = ef::Material::make("dragon skin green", {0.42f, 0.62f, 0.26f, 1});
        green->emission = {0.03f, 0.05f, 0.02f, 1};
        auto red = ef::Material::make("dragon skin crimson", {0.80f, 0.22f, 0.16f, 1});
        red->emission = {0.06f, 0.02f, 0.01f, 1};
        return std::array<MaterialPtr, kDragonSkinCount>{green, red};
    }();
    // An index out of range takes the nearest skin, so 5 gives the crimson one.
    return skins[static_cast<std::size_t>(std::clamp(index, 0, kDragonSkinCount - 1))];
}

// Bakes the pose into one mesh, so its parts cannot be moved afterwards. The first call also
// builds and caches any plain part not yet made.
MeshLibrary::MeshPtr MeshLibrary::attackDragon() {
    return once(kAttack, [] {
        constexpr float s = 1.4f;
        const DragonLayout l = dragonLayout();
        MeshBuilder b;
        b.add(*dragonBody(), placed({0, 0, 0}, ef::Math::identity(), s));
        // The joint is multiplied by s because placed leaves positions unscaled: the head goes to
        // y 1.7 * 1.4 = 2.38 and z 4.7 * 1.4 = 6.58. Without this the enlarged parts would sink
        // into the body.
        b.add(*dragonHead(), placed(l.head * s, ef::Math::euler(15, 0, 0), s));
        // The wings turn by opposite angles, which keeps the pair symmetrical.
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

MeshLibrary::MeshPtr MeshLibrary::bullet() {
    return once(kBullet, [] {
        MeshBuilder b;
        // A copper jacket: boat tail, body, a pointed nose. The bullet camera sees it from
        // behind, where the tapered tail rings a darker base instead of one flat yellow disc.
        const Color jacket{0.80f, 0.50f, 0.28f, 1}, base{0.42f, 0.27f, 0.16f, 1};
        // A disc only 0.002 thick that closes the tail end in the darker colour.
        frustum(b, {0, 0, -0.152f}, {0, 0, -0.15f}, 0.028f, 0.028f, base, 16, true);
        // The sections run toward +Z, and each begins with the radius the last one ended on:
        // 0.028, 0.04, 0.04, 0.026, 0. Change a shared radius or z in both neighbours, or a step
        // or gap appears.
        frustum(b, {0, 0, -0.15f}, {0, 0, -0.1f}, 0.028f, 0.04f, jacket, 16, false);
        frustum(b, {0, 0, -0.1f}, {0, 0, 0.05f}, 0.04f, 0.04f, jacket, 16, false);
        frustum(b, {0, 0, 0.05f}, {0, 0, 0.11f}, 0.04f, 0.026f, jacket, 16, false);
        frustum(b, {0, 0, 0.11f}, {0, 0, 0.16f}, 0.026f, 0.0f, jacket, 16, false);
        return b.build("bullet");
    });
}

MeshLibrary::MeshPtr MeshLibrary::bulletCase() {
    return once(kCase, [] {
        MeshBuilder b;
        // Lies along Z like the bullet, 0.2 long, and narrows slightly toward +Z.
        frustum(b, {0, 0, -0.1f}, {0, 0, 0.1f}, 0.042f, 0.036f, {0.86f, 0.68f, 0.28f, 1}, 8);
        return b.build("bullet case");
    });
}

MeshLibrary::MeshPtr MeshLibrary::walker(int variant) {
    // Clamped before the key is formed, so an out-of-range variant reuses the nearest outfit's
    // cached mesh instead of reading past the table.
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
        // Trousers and hat are shades of the armour colour, so changing that one value recolours
        // the whole suit.
        addFigure(b, armour, shade(armour, 0.7f), shade(armour, 1.15f));
        // The red panel stands behind the back, since the figure faces +Z. The two boxes at x 0.36
        // line up with the hand at 0.34, the crosspiece at the hand's height of 0.88, and the last
        // panel goes on the other arm.
        box(b, {0, 1.1f, -0.2f}, {0.58f, 0.95f, 0.05f}, {0.62f, 0.10f, 0.10f, 1});
        box(b, {0.36f, 1.35f, 0.12f}, {0.05f, 0.95f, 0.02f}, {0.85f, 0.85f, 0.9f, 1});
        box(b, {0.36f, 0.88f, 0.12f}, {0.2f, 0.04f, 0.05f}, {0.45f, 0.35f, 0.12f, 1});
        box(b, {-0.42f, 1.15f, 0.05f}, {0.06f, 0.5f, 0.4f}, {0.45f, 0.30f, 0.14f, 1});
        return b.build("hero");
    });
}
