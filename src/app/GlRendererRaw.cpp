/*
 * Replays a frame as a flat list of triangles, so that its raw cost can be measured apart from the
 * renderer. captureTriangles() renders once with capturing_ set, and the capture helpers work out
 * on the CPU the clip position, colour, normal and view depth of each vertex and append them to
 * raw_, split by shading. The parts then go end to end into one vertex buffer, with their sizes in
 * rawCount_. renderRaw() draws from that buffer, so it needs a capture first; until then it only
 * clears the screen.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/GlRenderer.hpp"
#include "platform/render/ColorSpace.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/RenderSettings.hpp"

// The benchmark's raw draw: the frame's own triangles, already in clip space, in one call.

namespace {

// GL takes a vertex attribute's offset into the bound buffer as a pointer.
const void* bufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}
const char* const kRawVs = R"(
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aNormalDepth;
out vec4 vColor;
#ifdef LIT
out vec3 vNormal;
out float vDist;
#endif
#ifdef VERTEX_LIGHT
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vLight;
#endif
void main() {
#ifdef LIT
    vColor = vec4(aColor.rgb * aColor.rgb, aColor.a);
    vNormal = aNormalDepth.xyz;
    vDist = aNormalDepth.w;
#else
    vColor = aColor;
#endif
#ifdef VERTEX_LIGHT
    vec3 n = normalize(aNormalDepth.xyz);
    vLight = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
    gl_Position = aClip;
}
)";
// The lit floor does the lit shader's per-pixel work: hemisphere, sun, fog, display curve; or
// with the world's ground the light from the vertices, or with its unlit meshes none.
const char* const kRawFs = R"(
in vec4 vColor;
#ifdef LIT
in vec3 vNormal;
in float vDist;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
#ifdef VERTEX_LIGHT
in vec3 vLight;
#endif
out vec4 fragColor;
void main() {
#ifdef LIT
#if defined(VERTEX_LIGHT)
    vec3 c = vColor.rgb * vLight;
#elif defined(UNLIT)
    vec3 c = vColor.rgb;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDir), 0.0);
    vec3 c = vColor.rgb * light;
#endif
    c = mix(uFogColor, c, clamp((uFog.x - vDist) * uFog.y, 0.0, 1.0));
    fragColor = vec4(sqrt(min(c, vec3(1.0))), 1.0);
#else
    fragColor = vColor;
#endif
}
)";

// Preprocessor lines of the floor's programs, in rawProgram_ order.
const char* const kRawDefines[] = {"", "#define LIT\n", "#define LIT\n#define VERTEX_LIGHT\n",
                                   "#define LIT\n#define UNLIT\n"};

// Clamps before scaling, so bright tints saturate instead of wrapping round in the byte: 1.7 gives
// 255, and 0.5 gives 127.5, rounded to 128.
std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::size_t GlRenderer::captureTriangles(ef::Engine& engine, int width, int height) {
    if (!ready_) return 0;
    if (rawProgram_[0].id() == 0) {
        // A new shading needs its own preprocessor lines here, since both lists are walked with
        // the same index.
        static_assert(std::size(kRawDefines) == 1 + kRawShadings);
        for (std::size_t i = 0; i < std::size(kRawDefines); ++i)
            if (!rawProgram_[i].build(kRawVs, kRawFs, gles_, kRawDefines[i])) return 0;
        glGenVertexArrays(1, &rawVao_);
        glBindVertexArray(rawVao_);
        glGenBuffers(1, &rawVbo_);
        // Must be bound before the attribute pointers are set: each pointer records the buffer
        // bound at that moment. The later glBufferData calls keep the same buffer name, so this
        // vertex array stays valid across captures.
        glBindBuffer(GL_ARRAY_BUFFER, rawVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex),
                              bufferOffset(offsetof(RawVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              bufferOffset(offsetof(RawVertex, normalDepth)));
        glBindVertexArray(0);
    }
    for (auto& part : raw_) part.clear();
    capturing_ = true;
    // The extra render counts its own draws and advances the frame number, so both are saved here
    // and put back after it.
    const Stats kept = stats_;
    const std::uint64_t frame = frames_;
    render(engine, width, height);
    frames_ = frame;  // the unseen frame moves neither the clouds nor the wind
    stats_ = kept;
    capturing_ = false;
    // One buffer, the shadings one after another.
    std::size_t total = 0;
    for (std::size_t i = 0; i < kRawShadings; ++i) {
        rawCount_[i] = static_cast<GLsizei>(raw_[i].size());
        total += raw_[i].size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, rawVbo_);
    // Allocates the full size without data; the loop below then fills it part by part, in the same
    // order as rawCount_.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(RawVertex)), nullptr,
                 GL_STATIC_DRAW);
    std::size_t at = 0;
    for (const auto& part : raw_) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(RawVertex)),
                        static_cast<GLsizeiptr>(part.size() * sizeof(RawVertex)), part.data());
        at += part.size();
    }
    // The vertices are not indexed, so three of them make one triangle.
    return total / 3;
}

void GlRenderer::renderRaw(int width, int height, bool lit) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    setDepthRange(0, 1);
    // glClear obeys the depth mask and the scissor box, so both are reset before clearing;
    // otherwise old depth could survive and hide triangles.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLsizei total = 0;
    for (const GLsizei n : rawCount_) total += n;
    if (total == 0) return;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets the sky, captured at exactly the cleared depth of 1, pass the test, and
    // lets later interface triangles cover earlier ones at the same depth.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(rawVao_);
    if (!lit) {
        rawProgram_[0].use();
        glDrawArrays(GL_TRIANGLES, 0, total);
        glBindVertexArray(0);
        return;
    }
    // Lit: one call per shading.
    GLint first = 0;
    for (std::size_t i = 0; i < kRawShadings; ++i) {
        const GLsizei count = rawCount_[i];
        // Skipping an empty shading leaves `first` correct, as it would add nothing: with counts
        // 300, 0 and 60 the last call starts at 300.
        if (count == 0) continue;
        GlProgram& p = rawProgram_[1 + i];
        p.use();
        const ef::RenderSettings& rs = ef::RenderSettings::current();
        const ef::Vector3 sky = ef::linearOf(rs.skyLight), ground = ef::linearOf(rs.groundLight),
                          fog = ef::linearOf(rs.fogColor);
        glUniform3f(p.uniform("uSkyLight"), sky.x, sky.y, sky.z);
        glUniform3f(p.uniform("uGroundLight"), ground.x, ground.y, ground.z);
        glUniform3f(p.uniform("uFogColor"), fog.x, fog.y, fog.z);
        // The shader computes (end - distance) * scale, clamped: with fog from 20 to 100 the scale
        // is 1/80, so a distance of 60 gives half fog. The lower limit of 1 avoids dividing by
        // zero when start and end meet.
        glUniform2f(p.uniform("uFog"), rs.fogEnd, 1.0f / std::max(1.0f, rs.fogEnd - rs.fogStart));
        glUniform3f(p.uniform("uSunDir"), rawSun_[0].x, rawSun_[0].y, rawSun_[0].z);
        glUniform3f(p.uniform("uSunColor"), rawSun_[1].x, rawSun_[1].y, rawSun_[1].z);
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
    }
    glBindVertexArray(0);
}

// Expands the instancing and the index buffer on the CPU: each model matrix yields its own copy of
// the mesh's vertices, in index order.
void GlRenderer::captureGroup(const SceneDrawList::Group& g, const Pass& pass) {
    const ef::Mesh& mesh = *g.mesh;
    const ef::Matrix4 vp = pass.proj * pass.view;
    const ef::Color tint = g.material->color;
    // Unlit wins when a material is both unlit and vertex lit. The slots match the lit programs
    // from rawProgram_[1] on.
    std::vector<RawVertex>& raw = raw_[g.material->unlit ? 2 : g.material->vertexLight ? 1 : 0];
    // One sun serves the whole raw draw, so the last captured group whose pass has a directional
    // light sets it; passes without one leave it unchanged.
    if (!pass.list.directional.empty())
        rawSun_ = {ef::Math::normalizeSafe(pass.list.directional[0].direction),
                   pass.list.directional[0].color};
    for (const ef::Matrix4& model : g.models) {
        const ef::Matrix4 m = vp * model;
        // Drops the translation, which must not affect normals. Any scale stays in, and the
        // shaders normalise the result.
        const glm::mat3 turn(model);
        for (const std::uint32_t i : mesh.indices) {
            if (i >= mesh.positions.size()) continue;
            const ef::Vector4 c = m * ef::Vector4(mesh.positions[i], 1);
            const ef::Vector3 w = ef::Vector3(model * ef::Vector4(mesh.positions[i], 1));
            const ef::Vector3 n = turn * (i < mesh.normals.size() ? mesh.normals[i] : ef::Vector3(0, 1, 0));
            const ef::Color k = i < mesh.colors.size() ? mesh.colors[i] : ef::Color{};
            // The last value is the distance along the camera's forward axis, not the
            // straight-line distance, and feeds the fog.
            raw.push_back({{c.x, c.y, c.z, c.w},
                           {byteOf(k.r * tint.r), byteOf(k.g * tint.g), byteOf(k.b * tint.b), 255},
                           {n.x, n.y, n.z, glm::dot(w - pass.eye, pass.forward)}});
        }
    }
}

void GlRenderer::captureSky(const ef::Matrix4& viewRotProj) {
    for (const std::uint16_t i : skyIndices_) {
        const ef::Vector4 c =
            viewRotProj * ef::Vector4(skyDirs_[i * std::size_t{3}], skyDirs_[i * std::size_t{3} + 1],
                                      skyDirs_[i * std::size_t{3} + 2], 1);
        // Writing w in place of z makes the depth after the divide exactly 1, the far plane, so
        // the world covers the sky whatever the draw order.
        raw_[0].push_back({{c.x, c.y, c.w, c.w}, {120, 150, 200, 255}, {0, -1, 0, 0}});
    }
}

void GlRenderer::captureParticles(const Pass& pass) {
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};  // x, y of six corners
    // Each particle takes eight floats: centre, size, then colour, with the eighth not read here.
    // The bound leaves out an incomplete record at the end.
    for (std::size_t p = 0; p + 8 <= particleData_.size(); p += 8) {
        const float* d = &particleData_[p];
        const ef::Vector4 centre = pass.view * ef::Vector4(d[0], d[1], d[2], 1);
        for (std::size_t k = 0; k < 6; ++k) {
            ef::Vector4 v = centre;
            // Offsetting after the view transform keeps the quad facing the camera. Corners are at
            // plus or minus 1, so half the size each way gives the full width.
            v.x += corners[k * 2] * d[3] * 0.5f;
            v.y += corners[k * 2 + 1] * d[3] * 0.5f;
            const ef::Vector4 c = pass.proj * v;
            raw_[0].push_back(
                {{c.x, c.y, c.z, c.w}, {byteOf(d[4]), byteOf(d[5]), byteOf(d[6]), 255}, {0, 0, -1, -v.z}});
        }
    }
}

void GlRenderer::captureUi(std::size_t first, std::size_t count, int width, int height) {
    const auto& v = ui_batch_.vertices();
    for (std::size_t i = first; i < first + count && i < v.size(); ++i) {
        // Maps pixels to clip space: in an 800 pixel wide window, x = 200 gives -0.5. Height is
        // not flipped, so y = 0 lands on the bottom edge.
        const float x = v[i].x / static_cast<float>(width) * 2 - 1;
        const float y = v[i].y / static_cast<float>(height) * 2 - 1;
        // With z at -1 and w at 1 the interface sits on the near plane, so it stays on top even
        // though the lit draw sends the other shadings after this one.
        raw_[0].push_back(
            {{x, y, -1, 1}, {byteOf(v[i].r), byteOf(v[i].g), byteOf(v[i].b), 255}, {0, 0, -1, 0}});
    }
}
