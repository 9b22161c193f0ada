/*
 * Builds a dragon's parts as separate meshes and hands out shared pointers to them. A rounded part
 * is a row of rings along its length, which loft joins into a surface; spikes, eyes, legs and wing
 * bones take the same route, while wing membranes and the tail's spade are bare triangles. The
 * meshes live in function statics, so the first request for a part builds its variants together
 * and later requests only copy a pointer. The joint positions in layout must agree with the ring
 * and bone ends in the builders, or gaps open where parts meet.
 */
#include "scenes/meshes/DragonMeshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "scenes/meshes/MeshLoft.hpp"

using ef::Color;
using ef::MeshBuilder;
using ef::Vector3;

namespace {

// The skins' plain strip: parts drawn there show their vertex colours.
constexpr float kPlainV = 0.985f;
// White leaves the skin's own colours unchanged, so it is the default for the large lofted parts.
const Color kWhite{1, 1, 1, 1};
const Color kHorn{0.93f, 0.88f, 0.74f, 1};
const Color kClaw{0.22f, 0.2f, 0.19f, 1};
const Color kEye{1.0f, 0.82f, 0.15f, 1};
const Color kBone{0.55f, 0.52f, 0.5f, 1};
// White again: the wing's tint comes from its membrane material.
const Color kMembrane{1, 1, 1, 1};

// Round parts far off keep about half their sides: smooth shading hides the rest at that size.
int sides(int full, bool far) { return far ? std::max(3, (full + 1) / 2 + 1) : full; }

// Declared ahead because the getters that call them stand before the builders. The later unnamed
// blocks reopen this same namespace, so these are the functions defined there.
DragonMeshes::MeshPtr buildBody(bool far);
DragonMeshes::MeshPtr buildHead(bool far);
DragonMeshes::MeshPtr buildTail(bool far);

// Gives one colour whatever the position on the loft. The colour is captured by value, so the
// shade stays valid after the argument is gone.
LoftShade flat(Color c) {
    return [c](float, float) { return c; };
}

// Rings are listed in order along the part, and v0 and v1 are the texture's v at its first and
// last ring. Passing kPlainV for both keeps the whole part inside the plain strip, so c shows as
// given.
void addLoft(MeshBuilder& b, std::initializer_list<LoftRing> rings, int segments, float v0, float v1,
             Color c = kWhite) {
    const std::vector<LoftRing> r(rings);
    b.add(loft(r, segments, v0, v1, flat(c)), ef::Matrix4(1));
}

// A horn, spike or claw: a short smooth cone in the plain strip.
void addSpike(MeshBuilder& b, Vector3 base, Vector3 tip, float radius, Color c, int segments = 5) {
    // The middle ring sits 45% of the way up, where a straight cone would have 0.55 of its radius.
    // Using 0.6 gives the spike a slight bulge.
    const Vector3 mid = base + (tip - base) * 0.45f;
    addLoft(b, {{base, radius, radius}, {mid, radius * 0.6f, radius * 0.6f}, {tip, 0, 0}}, segments, kPlainV,
            kPlainV, c);
}

// An ellipsoid made of five rings along Z. Halfway from the centre to an end an ellipse is sqrt(1
// - 0.25), about 0.87, of its full width, hence the factor on the second and fourth rings. Four
// sides are enough for something as small as an eye.
void addBlob(MeshBuilder& b, Vector3 centre, Vector3 radii, Color c) {
    addLoft(b,
            {{centre - Vector3(0, 0, radii.z), 0, 0},
             {centre - Vector3(0, 0, radii.z * 0.5f), radii.x * 0.87f, radii.y * 0.87f},
             {centre, radii.x, radii.y},
             {centre + Vector3(0, 0, radii.z * 0.5f), radii.x * 0.87f, radii.y * 0.87f},
             {centre + Vector3(0, 0, radii.z), 0, 0}},
            4, kPlainV, kPlainV, c);
}

// A membrane stretched between bones: both faces, each lit from its own side.
void membrane(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2) {
    // The second triangle has the opposite winding. It also means a wing mirrored in X, which
    // flips the winding, still shows from both sides.
    b.triangle(p0, p1, p2, kMembrane);
    b.triangle(p0, p2, p1, kMembrane);
}

// Lofts the leg from above the hip down to the foot, then a separate foot reaching forward along
// +Z. The first ring lies 0.35 above the hip and is narrower than the hip ring, so the top of the
// leg tapers into the torso. Both lofts take v from the range of the torso, so they carry the same
// pattern. The radius r scales the leg and most of the foot.
void addLeg(MeshBuilder& b, Vector3 hip, Vector3 knee, Vector3 foot, float r, bool far) {
    addLoft(b,
            {{hip + Vector3(0, 0.35f, 0), r * 0.7f, r * 0.7f},
             {hip, r * 1.15f, r * 1.2f},
             {knee, r * 0.8f, r * 0.85f},
             {foot + Vector3(0, 0.25f, 0), r * 0.55f, r * 0.55f},
             {foot, r * 0.5f, r * 0.35f}},
            sides(5, far), 0.3f, 0.45f);
    const float s = hip.x < 0 ? -1.0f : 1.0f;
    addLoft(b,
            {{foot + Vector3(0, 0, -0.25f), 0.2f, 0.12f},
             {foot + Vector3(0, -0.05f, 0.2f), r * 0.75f, r * 0.35f},
             {foot + Vector3(0, -0.08f, 0.55f), r * 0.6f, r * 0.25f},
             {foot + Vector3(0, -0.1f, 0.7f), 0, 0}},
            sides(4, far), 0.3f, 0.35f);
    if (far) return;  // claws: a few centimetres, under a pixel from far off
    // The tips stand 1.3 times as far out as the roots, 0.156 against 0.12, so the claws splay
    // while they reach forward and down.
    for (float dx : {-0.12f, 0.12f})
        addSpike(b, foot + Vector3(s * dx, -0.08f, 0.55f), foot + Vector3(s * dx * 1.3f, -0.25f, 0.95f),
                 0.07f, kClaw, 3);
}

// Spines along the top of a run of rings, shrinking toward the ends.
void addBackSpines(MeshBuilder& b, const std::vector<LoftRing>& rings, float size) {
    // The first and last rings get no spine. Writing k + 1 < size() rather than k < size() - 1
    // matters for an empty list, where the unsigned subtraction would wrap to a huge count.
    for (std::size_t k = 1; k + 1 < rings.size(); ++k) {
        const LoftRing& r = rings[k];
        // At 0.92 of the ring's height the root is sunk a little below the surface, so no gap
        // shows under the spine.
        const Vector3 top = r.centre + Vector3(0, r.ry * 0.92f, 0);
        // Rings taller than 1 count as 1, so the belly does not grow oversized spines. With size
        // 0.55 a ring of 1.5 gives 0.55; with size 0.5 a tail ring of 0.4 gives 0.2.
        const float h = size * std::min(1.0f, r.ry);
        addSpike(b, top, top + Vector3(0, h, -h * 0.7f), h * 0.35f, kHorn, 3);
    }
}

}  // namespace

// In order: head, left wing, right wing, tail, left tip, right tip, tail tip. The wing tip
// positions repeat the wrist in wing(). The tail tip sits at z -3.6 while the tail runs on to
// -3.9, and the tip's own first ring reaches forward to -3.3, so the two overlap and hide the
// joint when it bends.
DragonMeshes::Layout DragonMeshes::layout() {
    return {{0, 1.7f, 4.7f},      {-1.2f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.0f}, {0, 0.15f, -3.0f},
            {-6.5f, 0.3f, -0.3f}, {6.5f, 0.3f, -0.3f}, {0, -0.35f, -3.6f}};
}

// The first call builds both the near and the far mesh, whichever was asked for, and the language
// makes that initialisation safe across threads. Dragons share the results.
DragonMeshes::MeshPtr DragonMeshes::body(bool far) {
    static const std::array<MeshPtr, 2> meshes = {buildBody(false), buildBody(true)};
    return meshes[far ? 1 : 0];
}

namespace {
DragonMeshes::MeshPtr buildBody(bool far) {
    {
        MeshBuilder b;
        // Tail root to the neck's end inside the head; widest at the belly, a deep chest.
        const std::vector<LoftRing> torso = {
            {{0, 0.15f, -3.75f}, 0, 0},       {{0, 0.15f, -3.6f}, 0.62f, 0.62f},
            {{0, 0.22f, -2.7f}, 1.05f, 1.0f}, {{0, 0.3f, -1.4f}, 1.42f, 1.32f},
            {{0, 0.32f, 0.1f}, 1.58f, 1.5f},  {{0, 0.45f, 1.5f}, 1.42f, 1.45f},
            {{0, 0.75f, 2.7f}, 0.98f, 1.05f}, {{0, 1.2f, 3.6f}, 0.74f, 0.78f},
            {{0, 1.62f, 4.4f}, 0.62f, 0.66f}, {{0, 1.85f, 5.0f}, 0.5f, 0.54f},
            {{0, 1.9f, 5.2f}, 0, 0}};
        // v ends at 0.8, where the head's skin starts, so the pattern runs on across the neck. The
        // plain strip begins above 0.95 and must stay out of this range.
        b.add(loft(torso, sides(12, far), 0.05f, 0.8f, flat(kWhite)), ef::Matrix4(1));
        // Passes rings 1 to 8 of the eleven, dropping both closed ends and the last ring inside
        // the head. addBackSpines then skips the outer two, which leaves six spines, from z -2.7
        // to 3.6.
        addBackSpines(b, {torso.begin() + 1, torso.end() - 2}, 0.55f);
        for (float x : {-1.0f, 1.0f}) {
            // Front and hind feet share y -2.45, so the dragon stands level. The hind legs are
            // thicker, 0.46 against 0.34.
            addLeg(b, {x * 1.0f, -0.5f, 1.7f}, {x * 1.2f, -1.5f, 2.3f}, {x * 1.2f, -2.45f, 2.0f}, 0.34f, far);
            addLeg(b, {x * 1.1f, -0.3f, -1.5f}, {x * 1.45f, -1.3f, -0.7f}, {x * 1.3f, -2.45f, -1.3f}, 0.46f,
                   far);
        }
        return b.build(far ? "dragon body far" : "dragon body");
    }
}
}  // namespace

DragonMeshes::MeshPtr DragonMeshes::head(bool far) {
    static const std::array<MeshPtr, 2> meshes = {buildHead(false), buildHead(true)};
    return meshes[far ? 1 : 0];
}

namespace {
// The head's origin is the neck joint, so layout places it at (0, 1.7, 4.7) on the body. The
// neck's last point then falls at (0, 0.2, 0.5) in head space, well inside the skull, and the seam
// stays covered when the head turns.
DragonMeshes::MeshPtr buildHead(bool far) {
    {
        MeshBuilder b;
        // Skull and snout, then the lower jaw under them.
        addLoft(b,
                {{{0, 0.05f, -0.45f}, 0, 0},
                 {{0, 0.1f, -0.3f}, 0.55f, 0.6f},
                 {{0, 0.4f, 0.45f}, 0.86f, 0.8f},
                 {{0, 0.45f, 1.15f}, 0.82f, 0.74f},
                 {{0, 0.28f, 1.85f}, 0.6f, 0.52f},
                 {{0, 0.18f, 2.6f}, 0.48f, 0.4f},
                 {{0, 0.12f, 3.05f}, 0.34f, 0.28f},
                 {{0, 0.1f, 3.2f}, 0, 0}},
                sides(10, far), 0.8f, 0.92f);
        // The jaw takes nearly the same v range as the skull, so both wear the same stretch of
        // skin. It is part of this mesh and cannot open on its own.
        addLoft(b,
                {{{0, -0.1f, 0.35f}, 0, 0},
                 {{0, -0.12f, 0.5f}, 0.6f, 0.32f},
                 {{0, -0.2f, 1.6f}, 0.5f, 0.26f},
                 {{0, -0.2f, 2.7f}, 0.34f, 0.16f},
                 {{0, -0.18f, 2.95f}, 0, 0}},
                sides(8, far), 0.8f, 0.9f);
        for (float x : {-1.0f, 1.0f}) {
            // Horns sweeping back: a readable crown even at a few pixels.
            addSpike(b, {x * 0.42f, 0.95f, 0.45f}, {x * 0.95f, 1.7f, -0.95f}, 0.2f, kHorn, sides(6, far));
            addSpike(b, {x * 0.62f, 0.55f, 0.75f}, {x * 1.15f, 0.6f, -0.2f}, 0.12f, kHorn, sides(4, far));
            addBlob(b, {x * 0.55f, 0.68f, 1.35f}, {0.14f, 0.14f, 0.2f}, kEye);
        }
        return b.build(far ? "dragon head far" : "dragon head");
    }
}
}  // namespace

// Both sides are built on the first call; side 0 is the left one and mirrors X, which the index in
// the return must match.
DragonMeshes::MeshPtr DragonMeshes::wing(bool left) {
    static const std::array<MeshPtr, 2> meshes = [] {
        std::array<MeshPtr, 2> out;
        for (int side = 0; side < 2; ++side) {
            const float sx = side == 0 ? -1.0f : 1.0f;
            auto P = [sx](float x, float y, float z) { return Vector3(sx * x, y, z); };
            // The arm and the inner membrane back to the flank; the hinge finger runs straight
            // back from the wrist, so the tip folds about it without a gap.
            const Vector3 o = P(0, 0, 0), elbow = P(3.0f, 0.55f, 0.6f), wrist = P(6.5f, 0.3f, -0.3f),
                          hinge = P(6.5f, 0.3f, -3.9f), scallop = P(3.6f, 0.15f, -2.6f),
                          root = P(0.3f, 0, -2.8f);
            MeshBuilder b;
            // The four triangles share edges from the arm to the flank, so the membrane has no
            // holes. The scallop point lies inside the line from hinge to root and gives the
            // trailing edge its curve.
            membrane(b, o, elbow, wrist);
            membrane(b, o, wrist, scallop);
            membrane(b, wrist, hinge, scallop);
            membrane(b, o, scallop, root);
            // Both bones have radius 0.25 at the elbow, so they meet without a step.
            addLoft(b, {{o, 0.34f, 0.34f}, {elbow, 0.25f, 0.25f}}, 6, kPlainV, kPlainV, kBone);
            addLoft(b, {{elbow, 0.25f, 0.25f}, {wrist, 0.17f, 0.17f}}, 6, kPlainV, kPlainV, kBone);
            out[static_cast<std::size_t>(side)] = b.build(side == 0 ? "dragon wing L" : "dragon wing R");
        }
        return out;
    }();
    return meshes[left ? 0 : 1];
}

DragonMeshes::MeshPtr DragonMeshes::wingTip(bool left) {
    static const std::array<MeshPtr, 2> meshes = [] {
        std::array<MeshPtr, 2> out;
        for (int side = 0; side < 2; ++side) {
            const float sx = side == 0 ? -1.0f : 1.0f;
            // Local to the wrist.
            auto P = [sx](float x, float y, float z) { return Vector3(sx * x, y, z); };
            // The hinge lies 3.6 behind the wrist, matching the inner wing, where it runs from z
            // -0.3 to -3.9 at the same x and y. Change both together, or the membranes part along
            // the fold.
            const Vector3 w = P(0, 0, 0), t1 = P(3.4f, -0.25f, -0.7f), t2 = P(2.6f, -0.35f, -2.8f),
                          hinge = P(0, 0, -3.6f), s12 = P(2.2f, -0.2f, -1.6f), s23 = P(1.05f, -0.15f, -2.55f);
            MeshBuilder b;
            // A fan around the wrist. The points s12 and s23 are pulled in from the lines between
            // finger ends, which scallops the edge: halfway from t1 to t2 x would be 3.0, but s12
            // has 2.2.
            membrane(b, w, t1, s12);
            membrane(b, w, s12, t2);
            membrane(b, w, t2, s23);
            membrane(b, w, s23, hinge);
            // The last ring lies 4% beyond the finger's end with no radius, closing the bone in a
            // short point.
            for (const Vector3& t : {t1, t2, hinge})
                addLoft(b, {{w, 0.15f, 0.15f}, {t, 0.04f, 0.04f}, {t + (t - w) * 0.04f, 0, 0}}, 5, kPlainV,
                        kPlainV, kBone);
            addSpike(b, w, w + P(0.15f, 0.55f, 0.45f), 0.13f, kHorn, 4);  // the thumb claw
            out[static_cast<std::size_t>(side)] =
                b.build(side == 0 ? "dragon wing tip L" : "dragon wing tip R");
        }
        return out;
    }();
    return meshes[left ? 0 : 1];
}

DragonMeshes::MeshPtr DragonMeshes::tail(bool far) {
    static const std::array<MeshPtr, 2> meshes = {buildTail(false), buildTail(true)};
    return meshes[far ? 1 : 0];
}

namespace {
// The first ring reaches 0.5 ahead of the joint, into the torso, so the root stays covered when
// the tail swings. The four rings yield two spines, on the middle ones.
DragonMeshes::MeshPtr buildTail(bool far) {
    {
        MeshBuilder b;
        const std::vector<LoftRing> rings = {{{0, 0, 0.5f}, 0.7f, 0.68f},
                                             {{0, -0.1f, -1.2f}, 0.56f, 0.54f},
                                             {{0, -0.25f, -2.6f}, 0.42f, 0.4f},
                                             {{0, -0.35f, -3.9f}, 0.3f, 0.29f}};
        b.add(loft(rings, sides(10, far), 0.05f, 0.25f, flat(kWhite)), ef::Matrix4(1));
        addBackSpines(b, rings, 0.5f);
        return b.build(far ? "dragon tail far" : "dragon tail");
    }
}
}  // namespace

// One mesh serves near and far dragons alike. Its v range starts at 0.25, where the tail's ends,
// so the pattern continues over the joint.
DragonMeshes::MeshPtr DragonMeshes::tailTip() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        const std::vector<LoftRing> rings = {{{0, 0, 0.3f}, 0.3f, 0.29f},
                                             {{0, -0.05f, -1.3f}, 0.2f, 0.19f},
                                             {{0, -0.05f, -2.6f}, 0.11f, 0.1f},
                                             {{0, 0, -3.3f}, 0.05f, 0.05f},
                                             {{0, 0, -3.4f}, 0, 0}};
        b.add(loft(rings, 8, 0.25f, 0.4f, flat(kWhite)), ef::Matrix4(1));
        // The spade, flat and wide, so the tail ends in a clear shape against the sky.
        const Vector3 base{0, 0, -2.8f}, l{-0.85f, 0, -3.5f}, r{0.85f, 0, -3.5f}, tip{0, 0, -4.6f},
            notchL{-0.3f, 0, -3.55f}, notchR{0.3f, 0, -3.55f};
        // Each entry is a triangle, added once per winding so the flat spade shows from above and
        // below. Its base at z -2.8 is inside the tail, which runs to -3.4, and the notches draw
        // the outline in between the barbs and the tip.
        for (auto [p, q, s] : {std::array{base, l, notchL}, std::array{base, notchL, tip},
                               std::array{base, tip, notchR}, std::array{base, notchR, r}}) {
            b.triangle(p, q, s, kHorn);
            b.triangle(p, s, q, kHorn);
        }
        return b.build("dragon tail tip");
    }();
    return mesh;
}
