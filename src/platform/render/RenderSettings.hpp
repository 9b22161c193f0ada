#pragma once
#include "platform/core/Math.hpp"

namespace ef {

// Scene-wide look: ambient light, the sky gradient and distance fog. Scene builders set it;
// the values stay until changed (a scene that cares sets all of them).
struct RenderSettings {
    Color ambientLight{0.42f, 0.44f, 0.50f, 1};
    Color skyTop{0.27f, 0.45f, 0.75f, 1};
    Color skyHorizon{0.80f, 0.82f, 0.86f, 1};
    Color groundColor{0.35f, 0.33f, 0.30f, 1};  // the sky below the horizon
    bool fog = true;
    Color fogColor{0.78f, 0.80f, 0.84f, 1};
    float fogStart = 150;  // linear fog, world units from the camera
    float fogEnd = 2500;

    static RenderSettings& current();
    static void reset();  // back to the defaults above
};

}  // namespace ef
