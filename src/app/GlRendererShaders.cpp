#include "app/GlRendererShaders.hpp"

namespace shaders {

// Lit meshes: the sun and a sky/ground hemisphere per pixel, in linear space (a second
// directional light, a fill, per vertex); point lights (fires) only in the variant that has
// them. Broad, gently curved surfaces (the ground) take sun and sky per vertex instead
// (VERTEX_LIGHT), and unlit ones (shadow discs) skip the light altogether (UNLIT). Colours come in display
// space and go linear here (squared: gamma 2, which a software rasteriser does in one multiply), and the
// fragment turns the result back (a square root). Fog by view depth toward the horizon's colour, exact across
// the ground's large triangles.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uEyeForward;
uniform vec4 uColor;  // linear
uniform vec2 uSway;   // how far, and the wind's clock
uniform vec3 uFillDir;
uniform vec3 uFillColor;
#ifdef VERTEX_LIGHT
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#endif
out vec4 vColor;
out vec3 vFill;
out vec3 vNormal;
out float vDist;
#ifdef POINT_LIGHTS
out vec3 vWorld;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 wp = model * vec4(aPos, 1.0);
    // Wind: the higher above the model's base, the further it moves; trunks stay put.
    float lift = max(aPos.y, 0.0) * 0.1;
    float gust = sin(uSway.y * 1.7 + wp.x * 0.05 + wp.z * 0.03) + 0.4 * sin(uSway.y * 3.1 + wp.z * 0.09);
    wp.xz += vec2(1.0, 0.6) * (uSway.x * lift * lift * gust);
    // Exact for uniform scale, near enough for the stretched boxes of low-poly models.
    vNormal = mat3(model) * aNormal;
    vec3 n = normalize(vNormal);
    vFill = uFillColor * max(dot(n, -uFillDir), 0.0);
#ifdef VERTEX_LIGHT
    vFill += mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
    vColor = vec4(aColor.rgb * aColor.rgb, aColor.a) * uColor;
    vDist = dot(wp.xyz - uEye, uEyeForward);
#ifdef POINT_LIGHTS
    vWorld = wp.xyz;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * wp;
}
)";

const char* const kLitFs = R"(
in vec4 vColor;
in vec3 vNormal;
in vec3 vFill;
in float vDist;
uniform vec3 uEmission;  // linear
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSunDir;  // the way the light travels; black colour for none
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform vec2 uFog;  // end, 1 / (end - start)
#ifdef POINT_LIGHTS
in vec3 vWorld;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
uniform float uDetail;
#endif
out vec4 fragColor;
void main() {
#if defined(VERTEX_LIGHT)
    vec3 light = vFill;  // sun, sky and fill, from the vertices
#elif !defined(UNLIT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // the far side of a thin, two-sided membrane
    vec3 light = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + vFill;
    light += uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
#if defined(POINT_LIGHTS) && !defined(UNLIT)
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        // Half-wrapped, so a fire also warms the walls that face away from it a little.
#ifdef VERTEX_LIGHT
        vec3 n = normalize(vNormal);
#endif
        light += uPointColor[i] * att * att * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-4)), 0.0));
    }
#endif
    vec4 base = vColor;
#ifdef TEXTURED
    vec4 t = texture(uTex, clamp(vUv, 0.0, 1.0));
    // With fine grain the alpha is the grain, read many times across the texture.
    float grain = mix(1.0, 0.7 + 0.6 * texture(uTex, vUv * uDetail).a, min(uDetail, 1.0));
    base *= vec4(t.rgb * t.rgb * grain, uDetail > 0.0 ? 1.0 : t.a);
#endif
#ifdef UNLIT
    vec3 c = base.rgb + uEmission;
#else
    vec3 c = base.rgb * light + uEmission;
#endif
    float keep = clamp((uFog.x - vDist) * uFog.y, 0.0, 1.0);
    c = mix(uFogColor, c, keep);
    fragColor = vec4(sqrt(min(c, vec3(1.0))), base.a);
}
)";

// A dome of view directions around the camera at the far plane, drawn first as the
// background: the gradient per vertex, the sun's disc and glow and the clouds per pixel.
// Clouds are a small tiling noise map laid on a plane high above, drifting with time.
const char* const kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // toward the sun
uniform vec3 uSunColor;  // linear, black for none
out vec3 vColor;
out vec3 vDir;
void main() {
    float t = aDir.y;
    vColor = t >= 0.0 ? mix(uHorizon, uTop, sqrt(t)) : mix(uHorizon, uGround, min(1.0, -t * 10.0));
    // The wide glow round the sun changes slowly: per vertex.
    float s = max(dot(aDir, uSunDir), 0.0);
    vColor += uSunColor * (s * s * s * s) * 0.18;
    vDir = aDir;
    vec4 p = uViewRotProj * vec4(aDir, 1.0);
    gl_Position = p.xyww;
}
)";

const char* const kSkyFs = R"(
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;  // cosine of the disc's radius
uniform sampler2D uClouds;
uniform vec2 uCloudDrift;
uniform float uCloudCover;
uniform vec3 uCloudLit;
uniform vec3 uCloudShade;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float s = max(dot(d, uSunDir), 0.0);
    // The disc, and a tight glow round it.
    float g = max(s - 0.97, 0.0) * 33.0;
    vec3 c = vColor + uSunColor * (g * g * 0.5 + 6.0 * smoothstep(uSunDisc - 0.00025, uSunDisc, s));
    float up = max(d.y, 0.0);
    vec2 uv = d.xz / (up + 0.08) * 0.18 + uCloudDrift;
    float k = texture(uClouds, uv).r;
    float cover = smoothstep(1.0 - uCloudCover, 1.15 - uCloudCover * 0.5, k) * min(up * 8.0, 1.0);
    // Lit toward the sun, shaded in their thick middles.
    vec3 cloud = mix(uCloudShade, uCloudLit, clamp(0.35 + s * 0.5 + (1.0 - k) * 0.4, 0.0, 1.0));
    c = mix(c, cloud + uSunColor * (g * 0.3), cover * 0.9);
    fragColor = vec4(sqrt(min(c, vec3(1.0))), 1.0);
}
)";

// Particles blend in display space, as picked: bright additive fire stays bright.
const char* const kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec4 vColor;
out vec2 vLocal;
void main() {
    vec4 vp = uView * vec4(aPosSize.xyz, 1.0);
    vp.xy += aCorner * aPosSize.w * 0.5;
    vColor = aColor;
    vLocal = aCorner;
    gl_Position = uProj * vp;
}
)";

const char* const kParticleFs = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    float r = dot(vLocal, vLocal);
    if (r > 1.0) discard;
    // Premultiplied: a negative alpha marks light added onto the scene (fire), with a hotter
    // core that still dims a little of what is behind, so it reads as flame even against a
    // pale sky; otherwise a soft spot blended over it (smoke).
    float f = 1.0 - r;
    float a = vColor.a < 0.0 ? -vColor.a * f * f : vColor.a * f;
    fragColor = vec4(vColor.rgb * a, vColor.a < 0.0 ? a * 0.4 : a);
}
)";

}  // namespace shaders
