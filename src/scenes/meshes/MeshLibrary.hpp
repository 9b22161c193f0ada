#pragma once
#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

// The game's low-poly models, built in code (the village's are in VillageMeshes). Each call returns the same
// shared mesh (and the same shared material), so every house, tree or dragon part of a scene draws in one
// instanced call. Models face +Z with Y up, their base at y = 0 unless said otherwise; one
// unit is about a metre. Colours are in the vertices: draw them with `vertexColored()` or a
// skin, which tints them.
class MeshLibrary {
  public:
    using MeshPtr = std::shared_ptr<const ef::Mesh>;
    using MaterialPtr = std::shared_ptr<ef::Material>;

    // Dragons: parts to hang on child objects so the clips can move them. The body is the
    // root's mesh, about 10 long; the other parts have their joint at their origin.
    static MeshPtr dragonBody();
    static MeshPtr dragonHead();           // neck joint at the origin, snout toward +Z
    static MeshPtr dragonWing(bool left);  // shoulder at the origin, spreading to -X (left) or +X
    static MeshPtr dragonTail();           // base at the origin, reaching toward -Z
    // Where the parts' joints sit on the body (local to the body's object).
    struct DragonLayout {
        ef::Vector3 head, wingLeft, wingRight, tail;
    };
    static DragonLayout dragonLayout();
    // Two distinct skins: 0 green-bronze, 1 crimson. Shared: copy one before changing it.
    static MaterialPtr dragonSkin(int index);
    static constexpr int kDragonSkinCount = 2;
    // The attack dragon in one piece (wings spread), about 1.4 times a flying dragon.
    static MeshPtr attackDragon();
    static MaterialPtr attackDragonSkin();  // soot-black with glowing eyes

    static MeshPtr bullet();      // 0.3 long along +Z, tip forward
    static MeshPtr bulletCase();  // ejected brass case

    // People, about 1.8 tall.
    static MeshPtr walker(int variant = 0);  // villagers: variants 0..2
    static MeshPtr hero();                   // armoured, with a cape and a sword

    // White, lit: shows the vertex colours as they are.
    static MaterialPtr vertexColored();
};
