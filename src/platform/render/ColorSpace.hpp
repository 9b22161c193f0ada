#pragma once
#include <cmath>

#include "platform/core/Math.hpp"

namespace ef {

// Picked colours are sRGB; light adds up in linear space. The shaders use the same curve.
inline constexpr float kDisplayGamma = 2.2f;
inline Vector3 linearOf(const Color& c) {
    return {std::pow(c.r, kDisplayGamma), std::pow(c.g, kDisplayGamma), std::pow(c.b, kDisplayGamma)};
}

}  // namespace ef
