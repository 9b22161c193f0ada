#pragma once
#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

// The village's low-poly models, built in code and shared (each call returns the same mesh).
// Models face +Z with Y up, their base at y = 0; one unit is about a metre. Colours are in
// the vertices (from the shared palette), with ambient occlusion baked in toward the ground.
class VillageMeshes {
  public:
    using MeshPtr = std::shared_ptr<const ef::Mesh>;
    using MaterialPtr = std::shared_ptr<ef::Material>;

    // Houses differ in size, wall colour, roof shape and colour; each has a door on +Z,
    // windows with shutters, and a stone footing that reaches 3 below y = 0 for sloping ground.
    static constexpr int kHouseStyles = 6;
    static MeshPtr house(int style);
    static MeshPtr houseFar(int style);       // the same house in a few dozen triangles
    static ef::Vector3 houseSize(int style);  // walls, without the roof
    static float houseHeight(int style);      // to the ridge

    // Trees: 0 fir, 1 broadleaf, 2 birch, 3 autumn oak; about 7-11 high. Draw them with
    // `foliage()`, which sways their tops in the wind.
    static constexpr int kTreeKinds = 4;
    static MeshPtr tree(int kind);
    static MeshPtr treeFar(int kind);

    static MeshPtr fence();     // a 10-long stretch of posts and rails along X, centred
    static MeshPtr fenceFar();  // the same stretch in the faces a far view still shows
    static MeshPtr well();
    static MeshPtr cart();
    static MeshPtr haystack();
    static MeshPtr windmillTower();  // the sails' hub at windmillHub(), facing -Z
    static ef::Vector3 windmillHub();
    static MeshPtr windmillSails();  // about the origin, in the XY plane

    // Villagers: a body (torso, head, hat) and limbs hanging from their joints at the origin.
    static constexpr int kOutfits = 3;
    static MeshPtr walkerBody(int outfit);
    static MeshPtr walkerLeg(int outfit);
    static MeshPtr walkerArm(int outfit);
    static ef::Vector3 walkerHip(bool left);
    static ef::Vector3 walkerShoulder(bool left);

    // A soft dark disc of radius 1 lying on the ground, for `groundShadow()`.
    static MeshPtr blobShadow();

    static MaterialPtr solid();    // lit vertex colours
    static MaterialPtr foliage();  // lit vertex colours that sway
    static MaterialPtr groundShadow();
};
