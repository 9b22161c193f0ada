#pragma once
#include <memory>

#include "platform/render/Material.hpp"

// The dragons' skins, painted in code: each a colour scheme and a pattern of its own (stripes,
// spots, chevrons, tiger bands), with a pale belly and a darker back, on the texture layout of
// DragonMeshes. Each skin has a wing membrane to match. Shared: copy one before changing it.
class DragonSkins {
  public:
    using MaterialPtr = std::shared_ptr<ef::Material>;
    static constexpr int kCount = 4;  // 0 forest green, 1 crimson, 2 frost blue, 3 desert ochre

    static MaterialPtr skin(int index);
    static MaterialPtr membrane(int index);
    // The attack dragons: soot black with glowing cracks.
    static MaterialPtr attackSkin();
    static MaterialPtr attackMembrane();
};
