#pragma once
#include <memory>

#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/Sprite.hpp"

// The meadow all round the player's spot (the player turns all the way), laid in the hole
// Terrain::meshesBesideNearMeadow() leaves: the painted map's colours at a texel of 31 cm, with clover, dry
// grass and bare earth worked in by noise, fading to the map's own colours toward its border so no seam
// shows.
class NearMeadow {
  public:
    static constexpr int kTexelsX = 512, kTexelsZ = 448;
    static std::shared_ptr<const ef::Mesh> mesh();
    static std::shared_ptr<ef::Material> material();
    static std::shared_ptr<const ef::Sprite> map();
    // How much of the fine variation shows at a point: 1 inside, 0 at the border.
    static float variationWeight(float x, float z);
};
