#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

enum class LightType { Directional, Point };

// A light of the scene. A directional light shines along its object's forward; a point light
// from its position, fading to nothing at `range`. The renderer uses up to two directional
// and eight point lights, brightest first.
class Light : public ComponentOf<Light> {
  public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    float range = 10;
};

}  // namespace ef
