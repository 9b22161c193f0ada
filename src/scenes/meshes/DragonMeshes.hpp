#pragma once
#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

// The dragons' smooth-shaded parts, each hung on its own object so the clips can move it.
// Parts face +Z with Y up and have their joint at their origin; one unit is about a metre.
// Skin parts carry texture coordinates for the patterned skins (DragonSkins): u around the
// body, v along it. Small hard parts (horns, claws, eyes) sample the skins' plain strip and
// take their colour from the vertices.
class DragonMeshes {
  public:
    using MeshPtr = std::shared_ptr<const ef::Mesh>;

    // `far`: the same shape with fewer sides and no claws, for a dragon seen from far off.
    static MeshPtr body(bool far = false);  // torso, neck, legs and back spines, about 10 long
    static MeshPtr head(bool far = false);  // neck joint at the origin, snout toward +Z
    static MeshPtr wing(bool left);         // shoulder to wrist, spreading to -X (left) or +X
    static MeshPtr wingTip(bool left);      // wrist to finger tips; its hinge runs along Z
    static MeshPtr tail(bool far = false);  // base at the origin, reaching toward -Z
    static MeshPtr tailTip();               // the last half with the spade

    // Where the joints sit: head, wings and tail on the body's object, the tips on their wing
    // and tail.
    struct Layout {
        ef::Vector3 head, wingLeft, wingRight, tail, wingTipLeft, wingTipRight, tailTip;
    };
    static Layout layout();
};
