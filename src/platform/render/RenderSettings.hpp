#pragma once
#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/render/Palette.hpp"

namespace ef {

// Scene-wide look: the sky/ground hemisphere light, the sky (gradient, sun disc, clouds),
// distance fog toward the horizon colour, and the sun that lights a scene without a
// directional Light of its own. Colours are sRGB, as picked; the renderer lights in linear
// space. Scene builders set it; every scene load starts again from these defaults (once a
// camera has woken in the engine). Defaults are the match's late afternoon.
struct RenderSettings {
    // Hemisphere light: what a face pointing up gets from the sky, one pointing down from the
    // ground; faces between get a mix.
    Color skyLight = Palette::kSkyLight;
    Color groundLight = Palette::kBounceLight;
    Color skyTop = Palette::kSkyZenith;
    Color skyHorizon = Palette::kSkyHorizon;
    Color groundColor{0.40f, 0.44f, 0.30f, 1};  // the sky below the horizon
    float sunDiscSize = 1.0f;                   // 0 hides the disc
    float cloudCover = 0.45f;                   // 0 clear, 1 overcast
    Vector2 cloudDrift{0.004f, 0.0015f};        // cloud-map units a second
    Color cloudLit = Palette::kCloudLit;
    Color cloudShade = Palette::kCloudShade;
    bool fog = true;
    Color fogColor = Palette::kSkyHorizon;  // the haze: keep it the horizon's colour
    float fogStart = 200;                   // fog by view depth, world units from the camera
    float fogEnd = 4200;
    // Used only while no enabled directional Light is in view; black turns it off.
    Vector3 fallbackSunDirection{0.70f, -0.50f, 0.45f};  // the way the light travels
    Color fallbackSunColor = Palette::kSunAfternoon;
    float fallbackSunIntensity = 1.15f;

    static RenderSettings& current();
    static void reset();  // back to the defaults above

    // Resets the look when the active scene unloads, before the next one is built.
    class SceneReset : public EngineSystem {
      public:
        void sceneUnloading(Scene& scene) override;
    };
};

}  // namespace ef
