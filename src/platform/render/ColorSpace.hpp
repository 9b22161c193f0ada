#pragma once
#include "platform/core/Math.hpp"

namespace ef {

// Picked colours are in display space; light adds up in linear space. The shaders use the
// same curve: gamma 2 (squares and square roots), within a few percent of sRGB's.
inline Vector3 linearOf(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

}  // namespace ef
