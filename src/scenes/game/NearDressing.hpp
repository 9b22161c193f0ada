#pragma once
#include <memory>

#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

// Grass tufts, a few flowers and stones on the meadow round the player's spot, where the
// ground is closest to the eye: one mesh, one draw, no collider, all of it lower than a
// knee, so nothing in the line of fire or the view of the sky changes.
class NearDressing {
  public:
    static constexpr float kInner = 3.2f, kOuter = 11;  // the ring it is scattered over, metres
    static constexpr float kTallest = 0.45f;
    static std::shared_ptr<const ef::Mesh> mesh();
    static std::shared_ptr<ef::Material> material();
};
