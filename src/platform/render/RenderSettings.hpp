#pragma once
#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"

namespace ef {

// Scene-wide look: ambient light, the sky gradient, distance fog, and the sun that lights a
// scene without a directional Light of its own. Scene builders set it; every scene load
// starts again from these defaults (once a camera has woken in the engine).
struct RenderSettings {
    Color ambientLight{0.42f, 0.44f, 0.50f, 1};
    Color skyTop{0.27f, 0.45f, 0.75f, 1};
    Color skyHorizon{0.80f, 0.82f, 0.86f, 1};
    Color groundColor{0.35f, 0.33f, 0.30f, 1};  // the sky below the horizon
    bool fog = true;
    Color fogColor{0.78f, 0.80f, 0.84f, 1};
    float fogStart = 150;  // linear fog, world units from the camera
    float fogEnd = 2500;
    // Used only while no enabled directional Light is in view; black turns it off.
    Vector3 fallbackSunDirection{0.35f, -0.75f, 0.55f};  // the way the light travels
    Color fallbackSunColor{0.75f, 0.72f, 0.66f, 1};

    static RenderSettings& current();
    static void reset();  // back to the defaults above

    // Resets the look when the active scene unloads, before the next one is built.
    class SceneReset : public EngineSystem {
      public:
        void sceneUnloading(Scene& scene) override;
    };
};

}  // namespace ef
