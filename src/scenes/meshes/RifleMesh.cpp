/*
 * Models the rifle and its separate bolt from single-coloured lofts gathered in a MeshBuilder. The
 * barrel runs along +Z with Y up, and the butt lies at negative z. Parts overlap instead of being
 * welded, so their coordinates depend on each other, and the points returned at the end are typed
 * by hand to match the geometry: moving a part means checking them too.
 */
#include "scenes/meshes/RifleMesh.hpp"

#include <vector>

#include "scenes/meshes/MeshLoft.hpp"

using ef::Color;
using ef::MeshBuilder;
using ef::Vector3;

namespace {

const Color kWalnut{0.34f, 0.19f, 0.09f, 1};
const Color kWalnutDark{0.24f, 0.13f, 0.06f, 1};
const Color kBlued{0.22f, 0.24f, 0.28f, 1};
const Color kBlack{0.09f, 0.09f, 0.11f, 1};
// Cool, so the bolt stays steel under a warm lamp or the low sun.
const Color kSteel{0.50f, 0.56f, 0.58f, 1};
const Color kGlass{0.30f, 0.48f, 0.62f, 1};

void tube(MeshBuilder& b, std::initializer_list<LoftRing> rings, Color c, int segments = 12) {
    // loft() reads its rings through a span, so the list is first copied into contiguous storage
    // that outlives the call. Both v limits are 0 because the colour comes from the vertices.
    const std::vector<LoftRing> r(rings);
    b.add(loft(r, segments, 0, 0, [c](float, float) { return c; }), ef::Matrix4(1));
}

// A straight round rod from a to z, closed at both ends.
void rod(MeshBuilder& b, Vector3 a, Vector3 z, float r0, float r1, Color c, int segments = 10) {
    // The end rings of zero radius sit 2% of the length beyond a and z, so a rod is slightly
    // longer than asked: the muzzle brake, 0.07 long, ends at 0.9914 instead of 0.99.
    const Vector3 d = (z - a) * 0.02f;
    tube(b, {{a - d, 0, 0}, {a, r0, r0}, {z, r1, r1}, {z + d, 0, 0}}, c, segments);
}

}  // namespace

RifleMesh::MeshPtr RifleMesh::rifle() {
    // Built on the first call and then kept, so later calls share the same mesh.
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        // Stock: butt, narrow wrist, the long fore-end under the barrel.
        tube(b,
             {{{0, -0.07f, -0.44f}, 0, 0},
              {{0, -0.07f, -0.435f}, 0.024f, 0.078f},
              {{0, -0.062f, -0.3f}, 0.026f, 0.074f},
              {{0, -0.045f, -0.17f}, 0.022f, 0.055f},
              {{0, -0.02f, -0.08f}, 0.019f, 0.034f},
              {{0, -0.005f, 0.0f}, 0.024f, 0.03f},
              {{0, 0.002f, 0.2f}, 0.026f, 0.028f},
              {{0, 0.004f, 0.46f}, 0.022f, 0.022f},
              {{0, 0.008f, 0.5f}, 0.012f, 0.012f},
              {{0, 0.01f, 0.505f}, 0, 0}},
             kWalnut, 12);
        // Butt pad and the cheek comb on top of the butt.
        tube(b,
             {{{0, -0.07f, -0.455f}, 0, 0},
              {{0, -0.07f, -0.45f}, 0.025f, 0.08f},
              {{0, -0.07f, -0.435f}, 0.025f, 0.08f}},
             kBlack, 10);
        // The comb is mostly sunk into the butt: at z = -0.36 its top reaches y = 0.018 and the
        // butt's about 0.010, so a thin ridge shows.
        tube(b,
             {{{0, 0.0f, -0.38f}, 0, 0},
              {{0, 0.0f, -0.36f}, 0.018f, 0.018f},
              {{0, -0.005f, -0.22f}, 0.018f, 0.016f},
              {{0, -0.02f, -0.15f}, 0, 0}},
             kWalnutDark, 8);
        // Pistol grip.
        tube(b,
             {{{0, -0.01f, -0.06f}, 0.02f, 0.026f},
              {{0, -0.07f, -0.085f}, 0.018f, 0.024f},
              {{0, -0.115f, -0.1f}, 0.019f, 0.024f},
              {{0, -0.125f, -0.105f}, 0, 0}},
             kWalnutDark, 8);
        // Receiver, barrel and muzzle brake.
        rod(b, {0, 0.035f, -0.03f}, {0, 0.035f, 0.24f}, 0.021f, 0.021f, kBlued, 12);
        rod(b, {0, 0.035f, 0.24f}, {0, 0.035f, 0.93f}, 0.0125f, 0.0095f, kBlued, 10);
        // Starts 0.01 before the barrel's end and is wider than it, which hides the joint and the
        // barrel's closed tip.
        rod(b, {0, 0.035f, 0.92f}, {0, 0.035f, 0.99f}, 0.0135f, 0.0135f, kBlack, 10);
        // Trigger and its guard.
        rod(b, {0, -0.012f, 0.035f}, {0, -0.04f, 0.025f}, 0.004f, 0.003f, kBlack, 5);
        rod(b, {0, -0.03f, -0.01f}, {0, -0.045f, 0.03f}, 0.004f, 0.004f, kBlued, 5);
        // Shares the corner (0, -0.045, 0.03) with the rod before it, just below the trigger's tip
        // at y = -0.04; move both together.
        rod(b, {0, -0.045f, 0.03f}, {0, -0.025f, 0.075f}, 0.004f, 0.004f, kBlued, 5);
        // Scope: two rings, the tube, the eyepiece and objective bells, turrets, the lens.
        for (float z : {0.02f, 0.19f}) rod(b, {0, 0.05f, z}, {0, 0.1f, z}, 0.008f, 0.008f, kBlack, 6);
        // The narrow middle, z = -0.03 to 0.22, spans both mounting rings at 0.02 and 0.19, whose
        // tops end inside it.
        tube(b,
             {{{0, 0.09f, -0.13f}, 0, 0},
              {{0, 0.09f, -0.125f}, 0.021f, 0.021f},
              {{0, 0.09f, -0.06f}, 0.02f, 0.02f},
              {{0, 0.09f, -0.03f}, 0.0155f, 0.0155f},
              {{0, 0.09f, 0.22f}, 0.0155f, 0.0155f},
              {{0, 0.09f, 0.3f}, 0.025f, 0.025f},
              {{0, 0.09f, 0.34f}, 0.026f, 0.026f},
              {{0, 0.09f, 0.342f}, 0, 0}},
             kBlack, 14);
        // Reaches past the bell's closed front at z = 0.342, or the black cap would cover the
        // glass; its smaller radius leaves a dark rim.
        rod(b, {0, 0.09f, 0.336f}, {0, 0.09f, 0.344f}, 0.021f, 0.021f, kGlass, 12);
        rod(b, {0, 0.1f, 0.1f}, {0, 0.122f, 0.1f}, 0.009f, 0.009f, kBlack, 8);
        rod(b, {0.012f, 0.09f, 0.1f}, {0.032f, 0.09f, 0.1f}, 0.008f, 0.008f, kBlack, 8);
        return b.build("rifle");
    }();
    return mesh;
}

RifleMesh::MeshPtr RifleMesh::bolt() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        // Centred on the origin, so boltOffset() places the middle of the bolt: there it reaches x
        // = 0.023, just outside the receiver's radius of 0.021.
        rod(b, {0, 0, -0.07f}, {0, 0, 0.07f}, 0.011f, 0.011f, kSteel, 8);
        rod(b, {0, 0, -0.05f}, {0.055f, -0.02f, -0.06f}, 0.006f, 0.005f, kSteel, 6);
        // The knob begins at x = 0.05, inside the handle that ends at 0.055, so no gap shows.
        tube(b,
             {{{0.05f, -0.018f, -0.06f}, 0, 0},
              {{0.056f, -0.02f, -0.06f}, 0.012f, 0.012f},
              {{0.07f, -0.025f, -0.06f}, 0.013f, 0.013f},
              {{0.082f, -0.029f, -0.06f}, 0, 0}},
             kSteel, 8);
        return b.build("rifle bolt");
    }();
    return mesh;
}

Vector3 RifleMesh::boltOffset() { return {0.012f, 0.04f, 0.08f}; }
float RifleMesh::boltTravel() { return 0.1f; }
// The front end of the muzzle brake on the barrel's axis; keep it equal to that rod's second
// point.
Vector3 RifleMesh::muzzle() { return {0, 0.035f, 0.99f}; }
// Lies beyond the receiver's side at x = 0.021, on the same +X side as the bolt handle.
Vector3 RifleMesh::ejectionPort() { return {0.03f, 0.05f, 0.09f}; }
