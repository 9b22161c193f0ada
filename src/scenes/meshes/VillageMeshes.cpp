/*
 * Builds the village's props from boxes, cones, ellipsoids and flat panels, with colours in the
 * vertices: houses, trees, fences, a well, a cart, a haystack, a windmill and jointed walkers,
 * plus a soft round shadow. A mesh getter clamps its variant where it has one, then goes through
 * once(), which runs the builder on the first request and hands out the same shared mesh
 * afterwards. Standing props pass through occluded() for shade near the ground; moving parts skip
 * it. Parts that turn have their origin at the joint, and the hub, hip and shoulder getters say
 * where that joint sits. The three materials are likewise made once and shared.
 */
#include "scenes/meshes/VillageMeshes.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <mutex>

#include "platform/render/Palette.hpp"
#include "scenes/meshes/MeshParts.hpp"

using ef::Color;
using ef::MeshBuilder;
using ef::Quaternion;
using ef::Vector3;
using mesh_parts::box;
using mesh_parts::ellipsoid;
using mesh_parts::frustum;
using mesh_parts::panel;
using mesh_parts::shade;
using mesh_parts::tri;
using mesh_parts::twoSided;
namespace P = ef::Palette;

namespace {

// Runs `make` on the first call for a key and returns the stored mesh from then on. The statics
// belong to the instantiation, and each lambda has its own type, so every calling place has its
// own mutex and map; the key tells apart the variants built there.
template <class Fn>
VillageMeshes::MeshPtr once(int key, Fn make) {
    // Held while `make` runs, so two threads asking for the same mesh get one build and the second
    // waits for it. If `make` throws, the slot stays null and the next call tries again. Stored
    // meshes live until the program ends.
    static std::mutex m;
    static std::map<int, VillageMeshes::MeshPtr> cache;
    std::lock_guard lock(m);
    auto& slot = cache[key];
    if (!slot) slot = make();
    return slot;
}

// Keys for once(). Entries with variants are spaced by hundreds because the variant index is added
// to them: house style 3 is 103, its far form 203. A variant count of 100 or more would run into
// the next range.
enum Kind : int {
    kHouse = 100,
    kHouseFar = 200,
    kTree = 300,
    kTreeFar = 400,
    kFence = 500,
    kFenceFar,
    kWell,
    kCart,
    kHaystack,
    kMillTower,
    kMillSails,
    kShadow,
    kBody = 600,
    kLeg = 700,
    kArm = 800,
};

// Ambient occlusion toward the ground: vertices near the base darken, which reads as the
// soft shade where walls and trunks meet the earth.
std::shared_ptr<const ef::Mesh> occluded(const MeshBuilder& b, const char* name, float reach, float darkest) {
    ef::Mesh m = b.mesh();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        // Full darkness at 0.3 below the ground and lower, none from `reach` - 0.3 up, easing out
        // between. With reach 3 and darkest 0.55, a vertex at y = 1.2 gives t = 0.5 and k = 0.55 +
        // 0.45 * 0.75 = 0.89. Only vertices are shaded, so a tall box side blends straight from
        // its bottom edge to its top.
        const float t = std::clamp((m.positions[i].y + 0.3f) / reach, 0.0f, 1.0f);
        const float k = darkest + (1 - darkest) * t * (2 - t);
        m.colors[i] = shade(m.colors[i], k);
    }
    m.name = name;
    return std::make_shared<const ef::Mesh>(std::move(m));
}

enum class Roof { Gable, Hip, Thatch };
// Measurements of one house. `h` runs from the ground to the top of the walls, footing included,
// and `roof` is the rise from there to the ridge. The chimney's sign picks the side of the ridge
// it stands on.
struct HouseStyle {
    float w = 0, h = 0, d = 0, roof = 0;
    Roof shape = Roof::Gable;
    Color walls, roofColor, trim, shutters;
    bool beams = false;
    float chimney = 0;  // x of the chimney as a share of the half width; 0 for none
};
// The row number is the style callers pass, so reordering rows changes existing houses. The size
// is fixed by kHouseStyles: too many rows fail to compile, but missing ones would silently become
// houses of zero size.
const HouseStyle kStyles[VillageMeshes::kHouseStyles] = {
    {10, 6, 12, 5, Roof::Gable, P::kPlaster, P::kRoofRed, P::kTimber, {0.30f, 0.48f, 0.34f, 1}, true, 0.5f},
    {8,
     4.5f,
     9,
     5.5f,
     Roof::Thatch,
     P::kPlasterOchre,
     P::kThatch,
     P::kTimber,
     {0.56f, 0.26f, 0.18f, 1},
     false,
     0},
    {12,
     6.5f,
     10,
     4.5f,
     Roof::Hip,
     P::kStone,
     P::kRoofSlate,
     {0.30f, 0.28f, 0.26f, 1},
     {0.26f, 0.36f, 0.56f, 1},
     false,
     -0.55f},
    {9,
     8,
     8,
     4.5f,
     Roof::Gable,
     P::kPlasterRose,
     shade(P::kRoofRed, 0.8f),
     P::kTimber,
     {0.24f, 0.34f, 0.50f, 1},
     true,
     -0.45f},
    {14,
     5.5f,
     9,
     4,
     Roof::Gable,
     P::kPlaster,
     P::kRoofSlate,
     shade(P::kTimber, 1.2f),
     {0.62f, 0.22f, 0.16f, 1},
     true,
     0.6f},
    {7, 5, 7, 4, Roof::Hip, P::kPlasterOchre, P::kRoofRed, P::kTimber, {0.30f, 0.48f, 0.34f, 1}, false, 0.4f},
};
const HouseStyle& styleOf(int s) { return kStyles[std::clamp(s, 0, VillageMeshes::kHouseStyles - 1)]; }

constexpr float kFooting = 0.6f;  // stone footing above the ground

const Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// A window on a wall: frame, glass with a cross bar, shutters open beside it.
void window(MeshBuilder& b, Vector3 at, Vector3 along, Vector3 out, const HouseStyle& s, float size) {
    const Vector3 up = Y;
    // The layers stand off the wall by growing amounts, 0.04 to 0.09, so the glass covers the
    // frame and the bars cover the glass without fighting for depth. Panels take half extents: the
    // frame reaches 0.62 * size to the side, and the shutters start just past it at 0.95 - 0.3 =
    // 0.65.
    panel(b, at + out * 0.04f, along * (size * 0.62f), up * (size * 0.72f), s.trim, out);
    panel(b, at + out * 0.07f, along * (size * 0.5f), up * (size * 0.6f), P::kWindow, out);
    panel(b, at + out * 0.09f, along * (size * 0.5f), up * 0.05f, s.trim, out);
    panel(b, at + out * 0.09f, along * 0.05f, up * (size * 0.6f), s.trim, out);
    for (float side : {-1.0f, 1.0f})
        panel(b, at + along * (side * size * 0.95f) + out * 0.06f, along * (size * 0.3f), up * (size * 0.66f),
              s.shutters, out);
}

// Adds the lower part of a house, centred on the origin with the ground at y = 0. Without `detail`
// it stops after footing, walls, door and step; with it come the windows and, where the style
// asks, the beams.
void walls(MeshBuilder& b, const HouseStyle& s, bool detail) {
    // Footing from well under the ground (a slope's low side) to just above it.
    box(b, {0, (kFooting - 3) * 0.5f, 0}, {s.w + 0.5f, kFooting + 3, s.d + 0.5f}, P::kStone);
    // The walls stand on the footing and end at s.h, not at s.h above it: for h = 6 the box is 5.4
    // tall, centred at 3.3, from 0.6 to 6.
    box(b, {0, kFooting + (s.h - kFooting) * 0.5f, 0}, {s.w, s.h - kFooting, s.d}, s.walls);
    const float hx = s.w * 0.5f, hz = s.d * 0.5f;
    // The door on +Z, with its frame and a step.
    panel(b, {0, kFooting + 1.2f, hz + 0.04f}, X * 1.0f, Y * 1.25f, s.trim, Z);
    panel(b, {0, kFooting + 1.15f, hz + 0.08f}, X * 0.8f, Y * 1.15f, shade(P::kTimber, 0.8f), Z);
    box(b, {0, kFooting * 0.5f, hz + 0.6f}, {2.2f, kFooting, 1.0f}, shade(P::kStone, 0.9f));
    if (!detail) return;
    // Walls higher than 7 carry two rows of windows, so the lower row drops to make room. For h =
    // 8 it sits at 0.6 + 7.4 * 0.3 = 2.82 and the upper at 5.76; for h = 6 the single row is at
    // 3.57.
    const float wy = kFooting + (s.h - kFooting) * (s.h > 7 ? 0.3f : 0.55f);
    const float size = 1.0f;
    for (float x : {-0.32f, 0.32f}) {
        window(b, {x * s.w, wy, hz}, X, Z, s, size);
        window(b, {x * s.w, wy, -hz}, -X, -Z, s, size);
    }
    // The upper row can have a middle window, since the door takes that place only below.
    if (s.h > 7)  // a second floor
        for (float x : {-0.32f, 0.0f, 0.32f}) {
            window(b, {x * s.w, s.h * 0.72f, hz}, X, Z, s, size * 0.85f);
            window(b, {x * s.w, s.h * 0.72f, -hz}, -X, -Z, s, size * 0.85f);
        }
    for (float z : {-0.25f, 0.25f}) {
        window(b, {hx, wy, z * s.d}, -Z, X, s, size);
        window(b, {-hx, wy, z * s.d}, Z, -X, s, size);
    }
    if (!s.beams) return;
    // Half-timbering: corner posts, a beam round the upper floor, braces on the long sides.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            box(b, {x * hx, s.h * 0.5f + kFooting * 0.5f, z * hz}, {0.45f, s.h - kFooting, 0.45f}, s.trim);
    // The beam has to miss the windows. For h = 8 it lies at 4.74, between the lower frames' top
    // at 3.54 and the upper ones' bottom at 5.15; in a lower house it runs above the single row.
    const float beamY = kFooting + (s.h - kFooting) * (s.h > 7 ? 0.56f : 0.82f);
    box(b, {0, beamY, hz + 0.05f}, {s.w, 0.3f, 0.2f}, s.trim);
    box(b, {0, beamY, -hz - 0.05f}, {s.w, 0.3f, 0.2f}, s.trim);
    box(b, {hx + 0.05f, beamY, 0}, {0.2f, 0.3f, s.d}, s.trim);
    box(b, {-hx - 0.05f, beamY, 0}, {0.2f, 0.3f, s.d}, s.trim);
    // The brace's angle from the horizontal, climbing from footing to beam over 0.6 of the half
    // depth. The box is built upright, so it is turned by this angle less 90 degrees, with the
    // sign flipping between the two ends of a wall. For the first style: rise 4.43, run 3.6, angle
    // about 51, so a tilt of 39 degrees and a length of 5.7.
    const float brace = std::atan2(beamY - kFooting, hz * 0.6f);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            box(b, {x * (hx + 0.06f), (beamY + kFooting) * 0.5f, z * hz * 0.7f},
                {0.18f, std::hypot(beamY - kFooting, hz * 0.6f), 0.25f}, s.trim,
                ef::Math::euler(z * x * brace * ef::Math::kRad2Deg - x * z * 90, 0, 0));
}

// Adds the roof and chimney, alike for near and far houses. The eaves lie `o` outside the walls
// and a little below their top (y0), the ridge at y1 along Z. A hip roof is a closed shell of
// triangles; the other shapes are two thick slabs leaning together.
void roof(MeshBuilder& b, const HouseStyle& s) {
    const bool thatch = s.shape == Roof::Thatch;
    const float o = thatch ? 1.0f : 0.7f, x = s.w * 0.5f + o, z = s.d * 0.5f + o;
    const float y0 = s.h - (thatch ? 0.9f : 0.35f), y1 = s.h + s.roof;
    const float thick = thatch ? 0.8f : 0.35f;
    const Color under = shade(s.roofColor, 0.5f);
    if (s.shape == Roof::Hip) {
        // A ridge half length of z - x gives the ends the same slope as the sides. Where the house
        // is as wide as it is deep, or wider, that is zero or negative, so a short ridge of 0.4
        // each way remains; 12 x 10 gives 5.7 - 6.7 = -1 and takes it.
        const float rz = std::max(0.4f, z - x);
        const Vector3 a{-x, y0, -z}, bb{x, y0, -z}, c{x, y0, z}, d{-x, y0, z}, r0{0, y1, -rz}, r1{0, y1, rz};
        tri(b, bb, c, r1, s.roofColor, {1, 1, 0});
        tri(b, bb, r1, r0, s.roofColor, {1, 1, 0});
        tri(b, d, a, r0, shade(s.roofColor, 0.96f), {-1, 1, 0});
        tri(b, d, r0, r1, shade(s.roofColor, 0.96f), {-1, 1, 0});
        tri(b, c, d, r1, shade(s.roofColor, 1.04f), {0, 1, 1});
        tri(b, a, bb, r0, shade(s.roofColor, 1.04f), {0, 1, -1});
        // Closes the shell from below, where the overhang would otherwise show its open inside.
        panel(b, {0, y0 - 0.02f, 0}, X * x, Z * z, under, -Y);
    } else {
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 eave{side * x, y0, 0}, ridge{0, y1, 0};
            const Vector3 along = ridge - eave;
            const float len = glm::length(along);
            // Perpendicular to the slope, pointing up and out: its dot product with `along` is -x
            // * (y1 - y0) + (y1 - y0) * x = 0.
            const Vector3 outN = glm::normalize(Vector3(side * (y1 - y0), x, 0));
            const float angle = std::atan2(along.y, along.x);
            // Sunk by half its thickness, less 0.02, so the slab's upper face follows the line
            // from eave to ridge. The extra 0.3 of length makes the two slabs overlap at the
            // ridge.
            box(b, (eave + ridge) * 0.5f - outN * (thick * 0.5f) + outN * 0.02f, {len + 0.3f, thick, 2 * z},
                side > 0 ? s.roofColor : shade(s.roofColor, 0.96f),
                ef::Math::euler(0, 0, angle * ef::Math::kRad2Deg));
        }
        // Gable ends in the wall colour, a ridge cap.
        for (float side : {-1.0f, 1.0f}) {
            const float gz = side * s.d * 0.5f;
            // The base dips 0.01 into the wall to leave no crack, and the tip stops `thick` under
            // the ridge so that it ends inside the slabs instead of poking through them.
            tri(b, {-s.w * 0.5f, s.h - 0.01f, gz}, {s.w * 0.5f, s.h - 0.01f, gz}, {0, y1 - thick, gz},
                s.walls, {0, 0, side});
        }
        box(b, {0, y1, 0}, {thatch ? 1.0f : 0.45f, thatch ? 0.5f : 0.3f, 2 * z + 0.1f},
            shade(s.roofColor, 0.75f));
    }
    if (s.chimney != 0) {
        const float cx = s.chimney * s.w * 0.5f;
        const float slope = (y1 - y0) / x;
        // The base follows the roof's height at cx, then goes 0.6 deeper so the downhill edge
        // stays buried too. For the first style cx = 2.5 and slope = 0.94: the base is 11 - 2.35 -
        // 0.6 = 8.05, while the roof falls only 0.52 over the chimney's half width.
        const float top = y1 + 1.4f, base = y1 - std::abs(cx) * slope - 0.6f;
        box(b, {cx, (top + base) * 0.5f, -s.d * 0.2f}, {1.1f, top - base, 1.1f}, shade(P::kStone, 0.85f));
        box(b, {cx, top, -s.d * 0.2f}, {1.35f, 0.3f, 1.35f}, shade(P::kStone, 0.7f));
    }
}

// Adds one tree with its trunk starting 0.5 under the ground, so a slope leaves no gap. `far` uses
// fewer sides and leaves out the topmost cone or the smaller lumps, keeping the trunk and main
// crown.
void treeParts(MeshBuilder& b, int kind, bool far) {
    const int seg = far ? 5 : 7;
    switch (kind) {
        case 0: {  // fir: stacked cones
            frustum(b, {0, -0.5f, 0}, {0, 3, 0}, 0.45f, 0.3f, P::kBark, 5, false);
            const Color n = P::kNeedles;
            // Each cone starts below the tip of the one under it (4 against 6, 6.2 against 8), so
            // no gap opens between the tiers.
            frustum(b, {0, 1.8f, 0}, {0, 6, 0}, 3.0f, 0, shade(n, 0.9f), seg);
            frustum(b, {0, 4, 0}, {0, 8, 0}, 2.3f, 0, n, seg, false);
            if (!far) frustum(b, {0, 6.2f, 0}, {0, 10, 0}, 1.5f, 0, shade(n, 1.12f), seg, false);
            break;
        }
        case 1: {  // broadleaf: a round crown of a few lumps
            frustum(b, {0, -0.5f, 0}, {0, 4.5f, 0}, 0.55f, 0.38f, P::kBark, 5, false);
            const Color l = P::kLeaf;
            ellipsoid(b, {0, 6, 0}, {3.4f, 2.8f, 3.4f}, shade(l, 0.92f), ef::Math::identity(), far ? 4 : 6);
            if (!far) {
                ellipsoid(b, {1.5f, 7.4f, 0.6f}, {2.0f, 1.8f, 2.0f}, shade(l, 1.1f), ef::Math::identity(), 6);
                ellipsoid(b, {-1.2f, 7.0f, -0.9f}, {1.8f, 1.6f, 1.8f}, shade(l, 1.0f), ef::Math::identity(),
                          6);
            }
            break;
        }
        case 2: {  // birch: a pale, slender trunk and a tall narrow crown
            frustum(b, {0, -0.5f, 0}, {0, 6, 0}, 0.3f, 0.2f, {0.90f, 0.88f, 0.82f, 1}, 5, false);
            const Color l{0.52f, 0.70f, 0.30f, 1};
            ellipsoid(b, {0, 7.2f, 0}, {1.9f, 3.4f, 1.9f}, l, ef::Math::identity(), far ? 4 : 6);
            if (!far)
                ellipsoid(b, {0.5f, 9.2f, 0.2f}, {1.2f, 1.8f, 1.2f}, shade(l, 1.1f), ef::Math::identity(), 6);
            break;
        }
        default: {  // autumn oak: a wide, low crown in warm colours
            frustum(b, {0, -0.5f, 0}, {0, 3.5f, 0}, 0.7f, 0.5f, shade(P::kBark, 0.9f), 6, false);
            frustum(b, {0, 3, 0}, {1.6f, 4.8f, 0}, 0.35f, 0.2f, P::kBark, 4, false);
            const Color l = P::kLeafAutumn;
            ellipsoid(b, {0, 5.4f, 0}, {4.0f, 2.4f, 3.8f}, shade(l, 0.92f), ef::Math::identity(),
                      far ? 4 : 6);
            if (!far) {
                ellipsoid(b, {1.8f, 6.4f, 0.8f}, {2.2f, 1.6f, 2.2f}, shade(l, 1.08f), ef::Math::identity(),
                          6);
                ellipsoid(b, {-1.6f, 6.2f, -0.8f}, {2.0f, 1.5f, 2.0f}, {0.86f, 0.66f, 0.22f, 1},
                          ef::Math::identity(), 6);
            }
            break;
        }
    }
}

struct Outfit {
    Color shirt, trousers, hat;
};
const Outfit kOutfitColours[] = {
    {{0.66f, 0.24f, 0.18f, 1}, {0.30f, 0.26f, 0.22f, 1}, {0.55f, 0.40f, 0.20f, 1}},
    {{0.25f, 0.44f, 0.66f, 1}, {0.40f, 0.34f, 0.25f, 1}, {0.22f, 0.18f, 0.14f, 1}},
    {{0.60f, 0.58f, 0.30f, 1}, {0.26f, 0.26f, 0.32f, 1}, {0.80f, 0.70f, 0.42f, 1}},
};
// The outfit table's size comes from its rows, so the compiler does not compare it with kOutfits:
// raising that count needs a new row as well, or this reads past the end.
const Outfit& outfitOf(int v) { return kOutfitColours[std::clamp(v, 0, VillageMeshes::kOutfits - 1)]; }
const Color kSkin{0.92f, 0.74f, 0.60f, 1};

}  // namespace

// The walls alone: the footing reaches 0.25 further on each side and the eaves further still. `y`
// is the wall top above the ground, without the roof.
Vector3 VillageMeshes::houseSize(int style) {
    const HouseStyle& s = styleOf(style);
    return {s.w, s.h, s.d};
}

// Height of the ridge line. The ridge cap rises slightly above it, and a chimney with its cap ends
// 1.55 higher: 12.55 for the first style, where this returns 11.
float VillageMeshes::houseHeight(int style) {
    const HouseStyle& s = styleOf(style);
    return s.h + s.roof;
}

VillageMeshes::MeshPtr VillageMeshes::house(int style) {
    // Clamped before the key is made, so an out-of-range style shares the nearest valid style's
    // mesh instead of storing a copy under a key of its own.
    const int v = std::clamp(style, 0, kHouseStyles - 1);
    return once(kHouse + v, [v] {
        MeshBuilder b;
        walls(b, styleOf(v), true);
        roof(b, styleOf(v));
        return occluded(b, "house", 3.0f, 0.55f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::houseFar(int style) {
    const int v = std::clamp(style, 0, kHouseStyles - 1);
    return once(kHouseFar + v, [v] {
        MeshBuilder b;
        walls(b, styleOf(v), false);
        roof(b, styleOf(v));
        return occluded(b, "house far", 3.0f, 0.55f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::tree(int kind) {
    const int v = std::clamp(kind, 0, kTreeKinds - 1);
    return once(kTree + v, [v] {
        MeshBuilder b;
        treeParts(b, v, false);
        return occluded(b, "tree", 5.0f, 0.5f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::treeFar(int kind) {
    const int v = std::clamp(kind, 0, kTreeKinds - 1);
    return once(kTreeFar + v, [v] {
        MeshBuilder b;
        treeParts(b, v, true);
        return occluded(b, "tree far", 5.0f, 0.5f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::fence() {
    return once(kFence, [] {
        MeshBuilder b;
        const Color wood = shade(P::kTimber, 1.35f);
        for (int i = 0; i <= 4; ++i)
            box(b, {-5 + 2.5f * static_cast<float>(i), 0.45f, 0}, {0.22f, 1.6f, 0.22f},
                shade(wood, i % 2 ? 0.9f : 1));
        // The rails run 0.1 past the outer posts' centres at x = -5 and 5, so sections set 10
        // apart overlap slightly.
        box(b, {0, 0.95f, 0}, {10.2f, 0.14f, 0.1f}, wood);
        box(b, {0, 0.5f, 0}, {10.2f, 0.14f, 0.1f}, shade(wood, 0.92f));
        return occluded(b, "fence", 1.2f, 0.6f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::fenceFar() {
    return once(kFenceFar, [] {
        MeshBuilder b;
        const Color wood = shade(P::kTimber, 1.35f);
        // Only the faces that still show a pixel from far off: the posts' four sides and the
        // rails' two broad ones. Tops, bottoms and rail ends are thinner than a pixel there.
        const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
        // Positions, shades and sizes repeat fence() with half extents (0.11 for a post 0.22
        // wide), so a change to one belongs in both or the fence jumps when they are swapped. This
        // takes 24 panels against the 42 faces of seven boxes.
        for (int i = 0; i <= 4; ++i) {
            const Vector3 c{-5 + 2.5f * static_cast<float>(i), 0.45f, 0};
            const Color post = shade(wood, i % 2 ? 0.9f : 1);
            for (float s : {-1.0f, 1.0f}) {
                panel(b, c + z * (0.11f * s), x * 0.11f, y * 0.8f, post, z * s);
                panel(b, c + x * (0.11f * s), z * 0.11f, y * 0.8f, post, x * s);
            }
        }
        for (const auto& [h, k] : {std::pair{0.95f, 1.0f}, std::pair{0.5f, 0.92f}})
            for (float s : {-1.0f, 1.0f})
                panel(b, Vector3{0, h, 0.05f * s}, x * 5.1f, y * 0.07f, shade(wood, k), z * s);
        return occluded(b, "fence far", 1.2f, 0.6f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::well() {
    return once(kWell, [] {
        MeshBuilder b;
        frustum(b, {0, -0.5f, 0}, {0, 1.0f, 0}, 1.4f, 1.4f, P::kStone, 8);
        // A thin disc just above the height of the stone's top; the 0.4 left round it reads as the
        // well's wall.
        frustum(b, {0, 1.0f, 0}, {0, 1.02f, 0}, 1.0f, 1.0f, {0.12f, 0.16f, 0.22f, 1}, 8);  // water, dark
        for (float x : {-1.2f, 1.2f}) box(b, {x, 1.9f, 0}, {0.22f, 2.2f, 0.22f}, P::kTimber);
        box(b, {0, 2.5f, 0}, {2.6f, 0.18f, 0.18f}, P::kTimber);
        // Tilted 32 degrees either way, the two slabs meet over the middle: half a length spans
        // 0.875 * cos 32 = 0.74 sideways, which is nearly the 0.75 their centres are off.
        for (float side : {-1.0f, 1.0f})
            box(b, {side * 0.75f, 3.25f, 0}, {1.75f, 0.12f, 2.2f}, P::kRoofRed,
                ef::Math::euler(0, 0, -side * 32));
        frustum(b, {0, 1.4f, 0}, {0, 1.9f, 0}, 0.28f, 0.32f, shade(P::kTimber, 1.3f), 6);
        return occluded(b, "well", 1.5f, 0.6f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::cart() {
    return once(kCart, [] {
        MeshBuilder b;
        const Color wood = shade(P::kTimber, 1.5f);
        box(b, {0, 1.1f, 0}, {1.8f, 0.15f, 3.2f}, wood);
        for (float x : {-0.9f, 0.9f}) box(b, {x, 1.45f, 0}, {0.1f, 0.6f, 3.2f}, shade(wood, 0.9f));
        box(b, {0, 1.45f, -1.55f}, {1.8f, 0.6f, 0.1f}, shade(wood, 0.9f));
        for (float x : {-1.05f, 1.05f}) {
            // The axle runs along X at a height equal to the radius, so the wheels just touch y =
            // 0.
            frustum(b, {x - 0.08f, 0.75f, -0.4f}, {x + 0.08f, 0.75f, -0.4f}, 0.75f, 0.75f,
                    shade(P::kTimber, 0.9f), 10);
            box(b, {x * 0.3f, 0.9f, 2.4f}, {0.1f, 0.1f, 2.4f}, wood, ef::Math::euler(-8, 0, 0));
        }
        ellipsoid(b, {0, 1.6f, 0.3f}, {0.8f, 0.5f, 1.2f}, P::kHay, ef::Math::identity(), 6);
        return occluded(b, "cart", 1.2f, 0.6f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::haystack() {
    return once(kHaystack, [] {
        MeshBuilder b;
        frustum(b, {0, -0.3f, 0}, {0, 2.2f, 0}, 2.4f, 2.0f, P::kHay, 9, false);
        frustum(b, {0, 2.2f, 0}, {0, 4.0f, 0}, 2.0f, 0, shade(P::kHay, 1.08f), 9, false);
        return occluded(b, "haystack", 2.5f, 0.55f);
    });
}

// Where the sails' origin belongs on the tower. Their hub then spans z = -4.0 to -3.3 and hides
// the axle's end at -3.8. The arms reach 11 down, to y = 4, where the tower is still about 3.49 in
// radius and their inner faces are at -3.65, so there is little room to move the hub back.
Vector3 VillageMeshes::windmillHub() { return {0, 15, -3.6f}; }

VillageMeshes::MeshPtr VillageMeshes::windmillTower() {
    return once(kMillTower, [] {
        MeshBuilder b;
        box(b, {0, 0.2f, 0}, {8.5f, 1.4f, 8.5f}, P::kStone);
        frustum(b, {0, 0.5f, 0}, {0, 14, 0}, 3.8f, 2.6f, P::kPlaster, 8, false);
        frustum(b, {0, 14, 0}, {0, 18, 0}, 3.2f, 0, P::kRoofRed, 8);
        panel(b, {0, 1.8f, -3.75f}, X * 0.8f, Y * 1.3f, shade(P::kTimber, 0.8f), -Z);
        panel(b, {0, 8.5f, -3.2f}, X * 0.5f, Y * 0.6f, P::kWindow, -Z);
        box(b, {0, 15, -2.9f}, {0.8f, 0.8f, 1.8f}, P::kTimber);
        return occluded(b, "windmill", 3.0f, 0.6f);
    });
}

VillageMeshes::MeshPtr VillageMeshes::windmillSails() {
    return once(kMillSails, [] {
        MeshBuilder b;
        const Color cloth{0.94f, 0.90f, 0.80f, 1};
        frustum(b, {0, 0, -0.4f}, {0, 0, 0.3f}, 0.6f, 0.6f, P::kTimber, 8);
        for (int i = 0; i < 4; ++i) {
            // One quarter turn per arm about the hub's axis, plus 15 degrees so the cross does not
            // rest upright. Everything on the arm is laid out along +Y and turned by `r`.
            const Quaternion r = ef::Math::euler(0, 0, 90.0f * static_cast<float>(i) + 15);
            box(b, r * Vector3(0, 5.5f, -0.2f), {0.3f, 11, 0.3f}, P::kTimber, r);
            const Vector3 a = r * Vector3(0.2f, 1.8f, -0.3f), c = r * Vector3(2.0f, 10.5f, -0.3f);
            const Vector3 bb = r * Vector3(2.0f, 1.8f, -0.3f), d = r * Vector3(0.2f, 10.5f, -0.3f);
            // The cloth is a single sheet to one side of the arm, seen from front and back as the
            // sails turn, hence both faces.
            twoSided(b, a, bb, c, cloth);
            twoSided(b, a, c, d, cloth);
            for (float y : {4.0f, 7.0f, 10.0f})
                box(b, r * Vector3(1.1f, y, -0.25f), {2.0f, 0.1f, 0.1f}, P::kTimber, r);
        }
        // No shading toward the ground here: baked into the vertices, it would go round with the
        // sails.
        auto m = b.build("windmill sails");
        return m;
    });
}

// Matches walkerLeg(), whose sole is 0.88 below its origin, so an unswung leg ends exactly at the
// ground. Changing either length needs the other changed too.
Vector3 VillageMeshes::walkerHip(bool left) { return {left ? -0.12f : 0.12f, 0.88f, 0}; }
// At 0.34 the arm's inner side is at 0.275, just clear of the body's half width of 0.26, so a
// swinging arm does not cut into the shirt.
Vector3 VillageMeshes::walkerShoulder(bool left) { return {left ? -0.34f : 0.34f, 1.48f, 0}; }

// Torso, head and hat, with the origin on the ground between the feet and the face toward +Z. Legs
// and arms are separate meshes so they can swing.
VillageMeshes::MeshPtr VillageMeshes::walkerBody(int outfit) {
    const int v = std::clamp(outfit, 0, kOutfits - 1);
    return once(kBody + v, [v] {
        MeshBuilder b;
        const Outfit& o = outfitOf(v);
        box(b, {0, 1.2f, 0}, {0.52f, 0.66f, 0.3f}, o.shirt);
        box(b, {0, 0.9f, 0}, {0.5f, 0.1f, 0.32f}, shade(o.trousers, 0.7f));  // belt
        ellipsoid(b, {0, 1.7f, 0}, {0.16f, 0.18f, 0.16f}, kSkin);
        box(b, {0, 1.7f, 0.16f}, {0.05f, 0.06f, 0.06f}, shade(kSkin, 0.85f));  // the nose shows the facing
        box(b, {0, 1.86f, 0}, {0.40f, 0.06f, 0.40f}, o.hat);
        box(b, {0, 1.93f, 0}, {0.24f, 0.12f, 0.24f}, o.hat);
        return b.build("walker body");
    });
}

VillageMeshes::MeshPtr VillageMeshes::walkerLeg(int outfit) {
    const int v = std::clamp(outfit, 0, kOutfits - 1);
    return once(kLeg + v, [v] {
        MeshBuilder b;
        // Hangs down from the hip at the origin, so turning the object swings the leg; the shoe
        // sits forward, toward +Z like the nose.
        box(b, {0, -0.42f, 0}, {0.18f, 0.84f, 0.22f}, outfitOf(v).trousers);
        box(b, {0, -0.84f, 0.05f}, {0.2f, 0.08f, 0.3f}, {0.18f, 0.13f, 0.10f, 1});
        return b.build("walker leg");
    });
}

VillageMeshes::MeshPtr VillageMeshes::walkerArm(int outfit) {
    const int v = std::clamp(outfit, 0, kOutfits - 1);
    return once(kArm + v, [v] {
        MeshBuilder b;
        box(b, {0, -0.27f, 0}, {0.13f, 0.56f, 0.16f}, outfitOf(v).shirt);
        box(b, {0, -0.6f, 0}, {0.11f, 0.11f, 0.11f}, kSkin);
        return b.build("walker arm");
    });
}

// A flat disc of radius 1 facing up, to be scaled to what it lies under. Its softness is in the
// vertex alpha, 0.5 falling to 0, so it needs a blending material such as groundShadow().
VillageMeshes::MeshPtr VillageMeshes::blobShadow() {
    return once(kShadow, [] {
        auto m = std::make_shared<ef::Mesh>();
        m->name = "blob shadow";
        constexpr int kSeg = 12;
        // Dark in the middle, faded out at the rim: one fan, the blend does the softness.
        m->positions.emplace_back(0, 0, 0);
        m->colors.push_back({0, 0, 0, 0.5f});
        for (int i = 0; i < kSeg; ++i) {
            const float t = 2 * ef::Math::kPi * static_cast<float>(i) / kSeg;
            // Sine in x and cosine in z take the rim from +Z toward +X, which winds the triangles
            // to face up.
            m->positions.emplace_back(std::sin(t), 0, std::cos(t));
            m->colors.push_back({0, 0, 0, 0});
        }
        for (std::size_t i = 0; i < m->positions.size(); ++i) {
            m->normals.emplace_back(0, 1, 0);
            m->uvs.emplace_back(0, 0);
        }
        // The remainder closes the fan: the last triangle is {0, 12, 1}, back to the first rim
        // vertex.
        for (std::uint32_t i = 0; i < kSeg; ++i)
            m->indices.insert(m->indices.end(), {0, 1 + i, 1 + (i + 1) % kSeg});
        return std::shared_ptr<const ef::Mesh>(std::move(m));
    });
}

VillageMeshes::MaterialPtr VillageMeshes::solid() {
    // The language runs a local static's initialiser once even when threads arrive together, so
    // the materials need no lock of their own.
    static const MaterialPtr m = ef::Material::make("village", {1, 1, 1, 1});
    return m;
}

VillageMeshes::MaterialPtr VillageMeshes::foliage() {
    static const MaterialPtr m = [] {
        auto mat = ef::Material::make("foliage", {1, 1, 1, 1});
        // Sway is set on the whole material, so what must stand still needs solid() instead.
        mat->sway = 0.25f;
        return mat;
    }();
    return m;
}

VillageMeshes::MaterialPtr VillageMeshes::groundShadow() {
    static const MaterialPtr m = [] {
        auto mat = ef::Material::make("ground shadow", {0, 0, 0, 1});
        mat->unlit = true;
        mat->transparent = true;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}
