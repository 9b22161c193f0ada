#pragma once
#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

// The player's bolt-action rifle, smooth-shaded: walnut stock with a pistol grip and cheek
// comb, blued receiver and barrel with a muzzle brake, a scope on two rings. About 1.4 long,
// barrel along +Z, the grip near the origin; colours in the vertices. The bolt is a mesh of
// its own so its object can turn and slide.
class RifleMesh {
  public:
    using MeshPtr = std::shared_ptr<const ef::Mesh>;
    static MeshPtr rifle();
    static MeshPtr bolt();              // handle to the right, origin on the bolt's axis at rest
    static ef::Vector3 boltOffset();    // where the bolt object sits on the rifle
    static float boltTravel();          // how far the bolt slides back when worked
    static ef::Vector3 muzzle();        // the barrel's end
    static ef::Vector3 ejectionPort();  // where the spent case leaves
};
