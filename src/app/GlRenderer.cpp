#include "app/GlRenderer.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "app/UiShaders.hpp"
#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/Sprite.hpp"

namespace {

// Lighting per vertex (the models are flat-shaded low-poly, and software GL pays for every
// fragment instruction); fog per fragment from the interpolated view depth, since the
// ground is a few huge triangles.
const char* kLitVs = R"(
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
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
uniform vec3 uAmbient;
uniform vec3 uDirDir[2];  // unused slots have a black colour
uniform vec3 uDirColor[2];
#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
#endif
out vec4 vColor;
out float vDist;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 wp = model * vec4(aPos, 1.0);
    // Exact for uniform scale, near enough for the stretched boxes of low-poly models.
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 light = uAmbient + uDirColor[0] * max(dot(n, -uDirDir[0]), 0.0) + uDirColor[1] * max(dot(n, -uDirDir[1]), 0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - wp.xyz;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    vec4 base = aColor * uColor;
    vColor = vec4(base.rgb * mix(light, vec3(1.0), uUnlit) + uEmission, base.a);
    vDist = dot(wp.xyz - uEye, uEyeForward);  // view depth: exact across a huge triangle
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * wp;
}
)";

const char* kLitFs = R"(
in vec4 vColor;
in float vDist;
uniform vec3 uFogColor;
uniform vec2 uFog;  // end, 1 / (end - start)
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 c = vColor * texture(uTex, vUv);
#else
    vec4 c = vColor;
#endif
    float keep = clamp((uFog.x - vDist) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(uFogColor, c.rgb, keep), c.a);
}
)";

// A low dome of view directions around the camera at the far plane, drawn first as the
// background. The gradient is worked out per vertex: a software rasteriser pays for every
// fragment instruction.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
    float t = aDir.y;
    vColor = t >= 0.0 ? mix(uHorizon, uTop, sqrt(t)) : mix(uHorizon, uGround, min(1.0, -t * 10.0));
    vec4 p = uViewRotProj * vec4(aDir, 1.0);
    gl_Position = p.xyww;
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* kParticleVs = R"(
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

const char* kParticleFs = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    float r = dot(vLocal, vLocal);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r));
}
)";

// Preprocessor lines of the four lit variants, in lit_ order.
const char* const kLitDefines[] = {"", "#define POINT_LIGHTS\n", "#define TEXTURED\n",
                                   "#define TEXTURED\n#define POINT_LIGHTS\n"};

struct PackedVertex {
    float pos[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};

std::uint8_t unit(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void setInstanceAttribs(std::size_t byteOffset) {
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(
            4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
            // NOLINTNEXTLINE(performance-no-int-to-ptr): GL wants the buffer offset as a pointer
            reinterpret_cast<const void*>(byteOffset + sizeof(float) * 4 * i));
        glVertexAttribDivisor(4 + i, 1);
    }
}
}  // namespace

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [p, t] : textures_) glDeleteTextures(1, &t.id);
    GLuint buffers[] = {instanceVbo_, particleQuadVbo_, particleVbo_, uiVbo_, skyVbo_, skyIbo_};
    glDeleteBuffers(6, buffers);
    GLuint vaos[] = {skyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &atlasTex_);
}

bool GlRenderer::init(bool gles, std::unique_ptr<FontAtlas> font) {
    gles_ = gles;
    font_ = font ? std::move(font) : std::make_unique<FontAtlas>();
    if (!font_->loaded()) font_->load();
    struct Build {
        GlProgram& p;
        const char* vs;
        const char* fs;
        const char* defines;
        const char* name;
    };
    // The textured variants wait for the first textured material: each built program holds
    // a few megabytes of driver memory, and the game's own models are all vertex-coloured.
    Build builds[] = {{lit_[0], kLitVs, kLitFs, kLitDefines[0], "lit"},
                      {lit_[1], kLitVs, kLitFs, kLitDefines[1], "point-lit"},
                      {sky_, kSkyVs, kSkyFs, "", "sky"},
                      {particle_, kParticleVs, kParticleFs, "", "particle"},
                      {ui_, ui_shaders::kVertex, ui_shaders::kFragment, "", "ui"}};
    for (Build& b : builds) {
        if (!b.p.build(b.vs, b.fs, gles, b.defines)) {
            ef::Log::write(std::string("renderer: the ") + b.name + " shader does not build: " + b.p.error());
            return false;
        }
    }
    glGenBuffers(1, &instanceVbo_);
    buildSkyDome();

    // Particles: a unit quad shared by every particle, plus one instance record each.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &particleQuadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(
        2, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8,
        // NOLINTNEXTLINE(performance-no-int-to-ptr): GL wants the buffer offset as a pointer
        reinterpret_cast<const void*>(sizeof(float) * 4));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    ui_shaders::describeVertex();
    glBindVertexArray(0);

    // The glyph atlas: one channel, read as white with the glyph's coverage for alpha.
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font_->loaded()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->width(), font_->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_->pixels().data());
        font_->releasePixels();
    } else {
        const std::uint8_t white = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    }
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ready_ = true;
    return true;
}

GlProgram* GlRenderer::litProgram(int variant) {
    GlProgram& p = lit_[variant];
    if (p.id() != 0) return &p;
    if (litFailed_[variant]) return nullptr;
    if (!p.build(kLitVs, kLitFs, gles_, kLitDefines[variant])) {
        litFailed_[variant] = true;
        ef::Log::write(
            std::string("renderer: a lit shader variant does not build, its meshes are not drawn: ") +
            p.error());
        return nullptr;
    }
    return &p;
}

void GlRenderer::buildSkyDome() {
    // Rings of elevation, dense near the horizon where the gradient bends; below the lowest
    // the gradient has reached the ground colour the frame was cleared to.
    const float elevations[] = {-7, -2, 0, 3, 9, 20, 40, 90};
    constexpr int kAround = 12;
    std::vector<float> dirs;
    std::vector<std::uint16_t> idx;
    const int rings = static_cast<int>(std::size(elevations));
    for (int i = 0; i < rings; ++i) {
        const float e = elevations[i] * ef::Math::kDeg2Rad;
        for (int j = 0; j <= kAround; ++j) {
            const float a = 2 * ef::Math::kPi * static_cast<float>(j) / kAround;
            dirs.insert(dirs.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < kAround; ++j) {
            const auto a = static_cast<std::uint16_t>(i * (kAround + 1) + j);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + kAround + 1);
            const auto d = static_cast<std::uint16_t>(c + 1);
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    skyIndexCount_ = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

GlRenderer::GpuMesh* GlRenderer::meshFor(const std::shared_ptr<const ef::Mesh>& mesh) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return &it->second;
    const ef::Mesh& m = *mesh;
    std::vector<PackedVertex> verts(m.positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        PackedVertex& v = verts[i];
        const ef::Vector3& p = m.positions[i];
        const ef::Vector3 n = i < m.normals.size() ? m.normals[i] : ef::Vector3(0, 1, 0);
        const ef::Color c = i < m.colors.size() ? m.colors[i] : ef::Color{};
        const ef::Vector2 uv = i < m.uvs.size() ? m.uvs[i] : ef::Vector2(0);
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {unit(c.r), unit(c.g), unit(c.b), unit(c.a)}, {uv.x, uv.y}};
    }
    std::vector<std::uint32_t> idx;
    idx.reserve(m.indices.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        if (m.indices[i] < verts.size() && m.indices[i + 1] < verts.size() && m.indices[i + 2] < verts.size())
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    GpuMesh g;
    g.source = mesh;
    g.indexCount = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(PackedVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                          reinterpret_cast<const void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<const void*>(28));
    glBindVertexArray(0);
    return &meshes_.emplace(mesh->id(), g).first->second;
}

GLuint GlRenderer::textureFor(const std::shared_ptr<const ef::Sprite>& sprite) {
    if (!sprite) return atlasTex_;
    auto it = textures_.find(sprite.get());
    if (it != textures_.end() && !it->second.source.expired()) return it->second.id;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    const ef::ImageData& img = sprite->image;
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() < static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
        return atlasTex_;
    GpuTexture t;
    t.source = sprite;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    // No mipmaps: sprites are drawn near their own size, and memory is tight.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_[sprite.get()] = t;
    return t.id;
}

void GlRenderer::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::renderEmpty(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {
bool clearsColour(const ef::Camera& c) {
    return c.clearFlags == ef::CameraClearFlags::Skybox || c.clearFlags == ef::CameraClearFlags::SolidColor;
}
bool coversScreen(const ef::Camera& c) {
    const ef::Rect v = c.viewport;
    return v.x <= 0 && v.y <= 0 && v.x + v.width >= 1 && v.y + v.height >= 1;
}
}  // namespace

void GlRenderer::preparePasses(std::vector<ef::Camera*>& cams) {
    // A camera that paints the whole screen hides every camera drawn before it.
    for (std::size_t i = cams.size(); i-- > 1;) {
        if (clearsColour(*cams[i]) && coversScreen(*cams[i])) {
            cams.erase(cams.begin(), cams.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Depth slices: each camera that clears depth gets a slice nearer than the ones before;
    // a camera that clears nothing shares the slice of the one before it. The first camera's
    // world keeps most of the range; the later ones (the rifle's view) are short.
    std::vector<int> slice(cams.size(), 0);
    for (std::size_t i = 1; i < cams.size(); ++i)
        slice[i] = slice[i - 1] + (cams[i]->clearFlags == ef::CameraClearFlags::Nothing ? 0 : 1);
    const int later = cams.empty() ? 0 : slice.back();
    const float step = later > 0 ? std::min(1.0f / 16.0f, 0.5f / static_cast<float>(later)) : 0.0f;

    if (passes_.size() < cams.size()) passes_.resize(cams.size());
    passCount_ = cams.size();
    for (std::size_t i = 0; i < cams.size(); ++i) {
        Pass& p = passes_[i];
        const ef::Camera& c = *cams[i];
        const ef::Rect r = c.pixelRect();
        p.camera = &c;
        p.aspect = r.width / r.height;
        p.x = static_cast<GLint>(std::lround(r.x));
        p.y = static_cast<GLint>(std::lround(r.y));
        p.w = static_cast<GLsizei>(std::lround(r.width));
        p.h = static_cast<GLsizei>(std::lround(r.height));
        const int nearer = later - slice[i];  // slices in front of this one
        p.depthNear = step * static_cast<float>(nearer);
        p.depthFar = slice[i] == 0 ? 1.0f : step * static_cast<float>(nearer + 1);
        p.view = c.worldToCameraMatrix();
        p.proj = c.projectionMatrix(p.aspect);
        p.eye = c.transform().position();
        p.forward = c.transform().forward();
        drawList_.buildFor(c, p.aspect, p.list);
    }
}

void GlRenderer::render(ef::Engine& engine, int width, int height) {
    stats_ = {};
    if (!ready_) return;
    if (++frames_ % 300 == 0) collectGarbage();
    drawList_.collect(engine);
    std::vector<ef::Camera*> cams = ef::Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const ef::Camera* a, const ef::Camera* b) { return a->depth < b->depth; });
    preparePasses(cams);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Below the sky dome's lowest ring the sky is the plain ground colour: a clear, which costs
    // a software rasteriser next to nothing, paints it.
    const ef::Color below = ef::RenderSettings::current().groundColor;
    const bool skyFirst = passCount_ > 0 && passes_[0].camera->clearFlags == ef::CameraClearFlags::Skybox;
    if (skyFirst) {
        glClearColor(below.r, below.g, below.b, 1);
    } else {
        glClearColor(0, 0, 0, 1);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The engine's triangles wind clockwise as seen from the front once projected (its axes
    // are left-handed); see Camera::projectionMatrix.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Runs of cameras: one that clears colour, then the ones drawn over it. A run starts with
    // its sky and floor as background, then its opaque meshes go nearest slice first (the
    // rifle before the world it hides), then each camera's blended particles and meshes in
    // camera order.
    for (std::size_t a = 0; a < passCount_;) {
        std::size_t b = a + 1;
        while (b < passCount_ && !clearsColour(*passes_[b].camera)) ++b;
        clearFor(passes_[a], a == 0);
        if (passes_[a].camera->clearFlags == ef::CameraClearFlags::Skybox) {
            enter(passes_[a]);
            drawSky(passes_[a]);
        }
        // A camera sharing this one's depth would need the floor's depth too.
        bool shared = false;
        for (std::size_t i = a + 1; i < b; ++i)
            shared = shared || passes_[i].camera->clearFlags == ef::CameraClearFlags::Nothing;
        if (shared) passes_[a].list.floor = -1;
        enter(passes_[a]);
        drawGroups(passes_[a].list.opaque, Layer::Floor, passes_[a]);
        for (std::size_t i = b; i-- > a;) {
            enter(passes_[i]);
            drawGroups(passes_[i].list.opaque, Layer::Opaque, passes_[i]);
        }
        for (std::size_t i = a; i < b; ++i) {
            enter(passes_[i]);
            drawParticles(passes_[i]);
            // Blended last, back to front, over the opaque world.
            drawGroups(passes_[i].list.transparent, Layer::Transparent, passes_[i]);
            ++stats_.cameras;
        }
        a = b;
    }
    setDepthRange(0, 1);
    drawUi(engine, width, height);
    glBindVertexArray(0);
}

void GlRenderer::clearFor(const Pass& pass, bool depthFresh) {
    const ef::Camera& camera = *pass.camera;
    glScissor(pass.x, pass.y, pass.w, pass.h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case ef::CameraClearFlags::Skybox:
            if (!depthFresh) {
                const ef::Color below = ef::RenderSettings::current().groundColor;
                glClearColor(below.r, below.g, below.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            break;
        case ef::CameraClearFlags::SolidColor: {
            const ef::Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case ef::CameraClearFlags::DepthOnly:
            if (!depthFresh) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ef::CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::setDepthRange(float nearValue, float farValue) {
    if (gles_) {
        glDepthRangef(nearValue, farValue);
    } else {
        glDepthRange(nearValue, farValue);
    }
}

void GlRenderer::enter(const Pass& pass) {
    glViewport(pass.x, pass.y, pass.w, pass.h);
    setDepthRange(pass.depthNear, pass.depthFar);
}

void GlRenderer::drawSky(const Pass& pass) {
    const ef::RenderSettings& rs = ef::RenderSettings::current();
    // The background of the run, drawn before anything: with no depth test or blending the
    // software rasteriser takes its cheapest path, cheaper than testing every sky pixel
    // against the world's depth after it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    // The view without its translation: the sky stays put however far the camera moves.
    ef::Matrix4 viewRot = pass.view;
    viewRot[3] = ef::Vector4(0, 0, 0, 1);
    const ef::Matrix4 m = pass.proj * viewRot;
    glUniformMatrix4fv(sky_.uniform("uViewRotProj"), 1, GL_FALSE, &m[0][0]);
    glUniform3f(sky_.uniform("uTop"), rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(sky_.uniform("uHorizon"), rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    glUniform3f(sky_.uniform("uGround"), rs.groundColor.r, rs.groundColor.g, rs.groundColor.b);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void GlRenderer::setLights(GlProgram& p, const Pass& pass) {
    const ef::RenderSettings& rs = ef::RenderSettings::current();
    const ef::Matrix4 vp = pass.proj * pass.view;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform3f(p.uniform("uEye"), pass.eye.x, pass.eye.y, pass.eye.z);
    glUniform3f(p.uniform("uEyeForward"), pass.forward.x, pass.forward.y, pass.forward.z);
    glUniform3f(p.uniform("uAmbient"), rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform3f(p.uniform("uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    if (rs.fog && rs.fogEnd > rs.fogStart) {
        glUniform2f(p.uniform("uFog"), rs.fogEnd, 1.0f / (rs.fogEnd - rs.fogStart));
    } else {
        glUniform2f(p.uniform("uFog"), 1e30f, 1.0f);  // nothing is far enough to fade
    }
    const auto& dirs = pass.list.directional;
    const auto& pts = pass.list.points;
    static const char* const kDirDir[] = {"uDirDir[0]", "uDirDir[1]"};
    static const char* const kDirColor[] = {"uDirColor[0]", "uDirColor[1]"};
    static const char* const kPointPos[] = {"uPointPosRange[0]", "uPointPosRange[1]", "uPointPosRange[2]",
                                            "uPointPosRange[3]"};
    static const char* const kPointColor[] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]",
                                              "uPointColor[3]"};
    static_assert(std::size(kDirDir) == SceneDrawList::kMaxDirectional &&
                  std::size(kPointPos) == SceneDrawList::kMaxPoint);
    for (std::size_t i = 0; i < SceneDrawList::kMaxDirectional; ++i) {
        const ef::Vector3 d =
            i < dirs.size() ? ef::Math::normalizeSafe(dirs[i].direction) : ef::Vector3(0, -1, 0);
        const ef::Vector3 c = i < dirs.size() ? dirs[i].color : ef::Vector3(0);
        glUniform3f(p.uniform(kDirDir[i]), d.x, d.y, d.z);
        glUniform3f(p.uniform(kDirColor[i]), c.x, c.y, c.z);
    }
    if (pts.empty()) return;
    const std::size_t n = std::min(pts.size(), SceneDrawList::kMaxPoint);
    glUniform1i(p.uniform("uPointCount"), static_cast<GLint>(n));
    for (std::size_t i = 0; i < n; ++i) {
        glUniform4f(p.uniform(kPointPos[i]), pts[i].position.x, pts[i].position.y, pts[i].position.z,
                    pts[i].range);
        glUniform3f(p.uniform(kPointColor[i]), pts[i].color.x, pts[i].color.y, pts[i].color.z);
    }
}

void GlRenderer::drawGroups(const std::vector<SceneDrawList::Group>& groups, Layer layer, const Pass& pass) {
    const bool transparent = layer == Layer::Transparent;
    // The floor goes on its own as background, before the rest of the opaque meshes.
    const int floor = pass.list.floor;
    auto wanted = [&](std::size_t i) {
        if (layer == Layer::Floor) return static_cast<int>(i) == floor;
        return layer == Layer::Transparent || static_cast<int>(i) != floor;
    };
    if (groups.empty() || (layer == Layer::Floor && floor < 0)) return;
    if (layer == Layer::Floor) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(layer == Layer::Opaque ? GL_TRUE : GL_FALSE);
    }
    // Every instance matrix of this pass in one upload.
    instanceData_.clear();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (wanted(i))
            for (const auto& m : groups[i].models)
                instanceData_.insert(instanceData_.end(), &m[0][0], &m[0][0] + 16);
    if (instanceData_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                    instanceData_.data());

    GlProgram* current = nullptr;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!wanted(i)) continue;
        const SceneDrawList::Group& g = groups[i];
        const std::size_t bytes = g.models.size() * sizeof(float) * 16;
        const std::size_t at = offset;
        offset += bytes;
        GpuMesh* gm = meshFor(g.mesh);
        if (!gm || gm->indexCount == 0) continue;
        const ef::Material& mat = *g.material;
        // Point lights cost every vertex a loop: only the variant that has it pays.
        GlProgram* prog = litProgram((mat.texture ? 2 : 0) + (pass.list.points.empty() ? 0 : 1));
        if (!prog) continue;
        if (prog != current) {
            prog->use();
            setLights(*prog, pass);
            current = prog;
        }
        if (mat.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(mat.texture));
            glUniform1i(prog->uniform("uTex"), 0);
        }
        glUniform4f(prog->uniform("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform3f(prog->uniform("uEmission"), mat.emission.r, mat.emission.g, mat.emission.b);
        glUniform1f(prog->uniform("uUnlit"), mat.unlit ? 1.0f : 0.0f);
        if (mat.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        glBindVertexArray(gm->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttribs(at);
        glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.models.size()));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(g.models.size());
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawParticles(const Pass& pass) {
    particleData_.clear();
    drawList_.particlesFor(*pass.camera, particleData_);
    const auto count = static_cast<GLsizei>(particleData_.size() / 8);
    if (count == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    particle_.use();
    glUniformMatrix4fv(particle_.uniform("uView"), 1, GL_FALSE, &pass.view[0][0]);
    glUniformMatrix4fv(particle_.uniform("uProj"), 1, GL_FALSE, &pass.proj[0][0]);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    stats_.particles += count;
}

void GlRenderer::drawUi(ef::Engine& engine, int width, int height) {
    ui_batch_.build(engine, *font_, width, height, true);
    if (ui_batch_.vertices().empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui_.use();
    glUniform2f(ui_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(ui_.uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto& v = ui_batch_.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiBatcher::Vertex)), v.data(),
                 GL_STREAM_DRAW);
    for (const auto& b : ui_batch_.batches()) {
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textureFor(b.sprite));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.uiBatches;
    }
}

bool GlRenderer::saveScreenshot(const std::string& path, int width, int height) {
    // One RGB copy of the frame, turned upright in place: the PNG encoder makes its own
    // filtered copy, and a shot should not add a full-screen buffer more to the game's peak.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rgb(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL's first row is the bottom one; PNG's is the top.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(
            rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
            rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
            rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), static_cast<int>(row))) {
        ef::Log::write("screenshot: cannot write " + path);
        return false;
    }
    ef::Log::write("screenshot: " + path);
    return true;
}
