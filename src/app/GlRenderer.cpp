#include "app/GlRenderer.hpp"

#include <malloc.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "app/GlRendererShaders.hpp"
#include "app/UiShaders.hpp"
#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorSpace.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/NoiseMaps.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/Sprite.hpp"

namespace {

// Preprocessor lines of a lit variant.
std::string litDefines(int variant) {
    std::string d;
    if (variant & 1) d += "#define POINT_LIGHTS\n";
    if (variant & 2) d += "#define TEXTURED\n";
    if (variant & 4) d += "#define VERTEX_LIGHT\n";
    if (variant & 8) d += "#define UNLIT\n";
    return d;
}

struct PackedVertex {
    float pos[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};

// Uploads a picture with its mip levels made here by halving (a 2 x 2 box each step): the
// GL's own mipmap generation runs a blit that a software rasteriser first compiles, which
// cost the first frame more than everything else it draws.
void uploadMipmapped(GLenum internal, GLenum format, int channels, int width, int height,
                     std::vector<std::uint8_t> level) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLint n = 0;; ++n) {
        glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(internal), width, height, 0, format,
                     GL_UNSIGNED_BYTE, level.data());
        if (width == 1 && height == 1) break;
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<std::uint8_t> next(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                       static_cast<std::size_t>(channels));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const int sx = std::min(width - 1, x * 2 + dx),
                                      sy = std::min(height - 1, y * 2 + dy);
                            sum += level[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(sx)) *
                                             static_cast<std::size_t>(channels) +
                                         static_cast<std::size_t>(c)];
                        }
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)) *
                             static_cast<std::size_t>(channels) +
                         static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        level = std::move(next);
        width = w;
        height = h;
    }
}

// A painted sprite's pixels, made again when an earlier upload let go of them; empty otherwise.
ef::ImageData paintedPixels(const ef::Sprite& sprite) {
    if (!sprite.repaint || !sprite.image.rgba.empty()) return {};
    return sprite.repaint();
}

// Once the driver has its copy, a painted sprite's own pixels are dead weight for the rest of
// the run (the ground's and the meadow's maps are the largest pictures of the match).
void letGoOfPixels(const ef::Sprite& sprite) {
    if (sprite.repaint) sprite.image.rgba = std::vector<std::uint8_t>();
}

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
    if (rawVao_) glDeleteVertexArrays(1, &rawVao_);
    if (rawVbo_) glDeleteBuffers(1, &rawVbo_);
    glDeleteTextures(1, &atlasTex_);
    glDeleteTextures(1, &cloudTex_);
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
    // The other lit variants and the particles' program wait until the first frame is out (or
    // their first use, if sooner): each build costs the frame it falls in its compile. The
    // interface's icons variant is the one a first frame with icons draws (see drawUi).
    Build builds[] = {{lit_[0], shaders::kLitVs, shaders::kLitFs, "", "lit"},
                      {sky_, shaders::kSkyVs, shaders::kSkyFs, "", "sky"},
                      {ui_[ui_shaders::Icons], ui_shaders::kVertex, ui_shaders::kFragment,
                       ui_shaders::kVariantDefines[ui_shaders::Icons], "ui"}};
    for (Build& b : builds) {
        if (!b.p.build(b.vs, b.fs, gles, b.defines)) {
            ef::Log::write(std::string("renderer: the ") + b.name + " shader does not build: " + b.p.error());
            return false;
        }
    }
    glGenBuffers(1, &instanceVbo_);
    buildSkyDome();
    buildCloudMap();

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

int GlRenderer::litVariantOf(const ef::Material& material, bool points) {
    const int textured = material.texture ? kLitTextured : 0;
    if (material.unlit) return kLitUnlit | textured;
    return textured | (points ? kLitPoints : 0) | (material.vertexLight ? kLitPerVertex : 0);
}

bool GlRenderer::litVariantReachable(int variant) {
    // An unlit material takes no light of any kind: only its texture bit goes with it.
    return (variant & kLitUnlit) == 0 || (variant & ~(kLitUnlit | kLitTextured)) == 0;
}

bool GlRenderer::litVariantAhead(int variant) {
    // Vertex light is for the broad textured ground, unlit looks are plain colour (flames,
    // shadows): no look of the game takes the other two mixes, and each program built ahead
    // holds its driver memory for the whole run. A look that does is built at first use.
    if ((variant & kLitPerVertex) != 0 && (variant & kLitTextured) == 0) return false;
    if ((variant & kLitUnlit) != 0 && (variant & kLitTextured) != 0) return false;
    return litVariantReachable(variant);
}

GlProgram* GlRenderer::litProgram(int variant) {
    GlProgram& p = lit_[variant];
    if (p.id() != 0) return &p;
    if (litFailed_[variant]) return nullptr;
    buildLit(variant);
    return p.id() != 0 ? &p : nullptr;
}

void GlRenderer::buildLit(int variant) {
    lateBuild_ = lateBuild_ || compilerReleased_;
    if (!lit_[variant].build(shaders::kLitVs, shaders::kLitFs, gles_, litDefines(variant))) {
        litFailed_[variant] = true;
        ef::Log::write(
            std::string("renderer: a lit shader variant does not build, its meshes are not drawn: ") +
            lit_[variant].error());
    }
}

GlProgram* GlRenderer::particleProgram() {
    if (particle_.id() == 0 && !particleFailed_) buildParticle();
    return particle_.id() != 0 ? &particle_ : nullptr;
}

void GlRenderer::buildParticle() {
    lateBuild_ = lateBuild_ || compilerReleased_;
    if (!particle_.build(shaders::kParticleVs, shaders::kParticleFs, gles_)) {
        particleFailed_ = true;
        ef::Log::write("renderer: the particle shader does not build: " + particle_.error());
    }
}

bool GlRenderer::buildOneRemaining() {
    // One program a frame, so the menu never stalls on a batch of builds.
    for (int v = 0; v < kLitVariants; ++v)
        if (litVariantAhead(v) && lit_[v].id() == 0 && !litFailed_[v]) {
            buildLit(v);
            return true;
        }
    for (int v = 0; v < ui_shaders::kVariants; ++v)
        if (ui_[v].id() == 0 && !uiFailed_[v]) {
            uiProgram(static_cast<ui_shaders::Variant>(v));
            return true;
        }
    if (particle_.id() == 0 && !particleFailed_) {
        buildParticle();
        return true;
    }
    return false;
}

void GlRenderer::releaseCompiler() {
    // The driver's compiler keeps its library of built-in functions (megabytes) until told it is
    // no longer needed. A program built later makes it again, and is followed by another release.
    // The call is GL ES and GL 4.1; a 3.3 context has it with ARB_ES2_compatibility, and
    // calling it without either would abort.
    if (gles_ || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler();
    // The library's pages, freed amid the heap, stay resident until handed back: the match
    // then grows into them instead of past the menu's peak.
    malloc_trim(0);
}

GlProgram* GlRenderer::uiProgram(ui_shaders::Variant variant) {
    GlProgram& p = ui_[variant];
    if (p.id() != 0) return &p;
    if (uiFailed_[variant]) return nullptr;
    lateBuild_ = lateBuild_ || compilerReleased_;
    if (!p.build(ui_shaders::kVertex, ui_shaders::kFragment, gles_, ui_shaders::kVariantDefines[variant])) {
        uiFailed_[variant] = true;
        ef::Log::write(
            std::string("renderer: an interface shader variant does not build, its shapes are not drawn: ") +
            p.error());
        return nullptr;
    }
    return &p;
}

void GlRenderer::buildCloudMap() {
    // Small and mip-mapped: the sky samples it once a pixel, far and near.
    constexpr int kSize = 128;
    glGenTextures(1, &cloudTex_);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    uploadMipmapped(GL_R8, GL_RED, 1, kSize, kSize, ef::NoiseMaps::tiling(kSize, 5, 17));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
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
    skyDirs_ = dirs;
    skyIndices_ = idx;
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

GLuint GlRenderer::textureFor(const std::shared_ptr<const ef::Sprite>& sprite, bool mipmapped) {
    if (!sprite) return atlasTex_;
    auto it = textures_.find(sprite.get());
    if (it != textures_.end() && !it->second.source.expired()) return it->second.id;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    const ef::ImageData repainted = paintedPixels(*sprite);
    const ef::ImageData& img = repainted.rgba.empty() ? sprite->image : repainted;
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() < static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
        return atlasTex_;
    GpuTexture t;
    t.source = sprite;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Sprites are drawn near their own size; a mesh's texture is seen from afar too.
    if (mipmapped) {
        uploadMipmapped(GL_RGBA8, GL_RGBA, 4, img.width, img.height, img.rgba);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A mesh's texture also repeats for its fine grain (the lit shader keeps the main look-up inside).
    const GLint wrap = mipmapped ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_[sprite.get()] = t;
    letGoOfPixels(*sprite);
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
// The cameras drawn among the canvases go after the world's, in their canvases' order: each
// then owns a depth slice nearer than everything drawn before it, so it needs no depth clear.
// Returns how many draw the world.
std::size_t putCanvasCamerasLast(std::vector<ef::Camera*>& cams) {
    const auto canvases = std::stable_partition(cams.begin(), cams.end(),
                                                [](const ef::Camera* c) { return !c->amongCanvases(); });
    std::stable_sort(canvases, cams.end(), [](const ef::Camera* a, const ef::Camera* b) {
        return a->canvasOrder < b->canvasOrder;
    });
    return static_cast<std::size_t>(canvases - cams.begin());
}
}  // namespace

void GlRenderer::preparePasses(std::vector<ef::Camera*>& cams) {
    // A camera that paints the whole screen hides every camera drawn before it, one drawn
    // among the canvases too.
    for (std::size_t i = cams.size(); i-- > 1;) {
        if (!cams[i]->amongCanvases() && clearsColour(*cams[i]) && coversScreen(*cams[i])) {
            cams.erase(cams.begin(), cams.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    worldPassCount_ = putCanvasCamerasLast(cams);
    // Depth slices: each camera that clears depth gets a slice nearer than the ones before;
    // a camera that clears nothing shares the slice of the one before it. The first camera's
    // world keeps most of the range; the later ones (the rifle's view) are short.
    std::vector<int> slice(cams.size(), 0);
    for (std::size_t i = 1; i < cams.size(); ++i)
        slice[i] = slice[i - 1] +
                   (i < worldPassCount_ && cams[i]->clearFlags == ef::CameraClearFlags::Nothing ? 0 : 1);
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
    for (std::size_t a = 0; a < worldPassCount_;) {
        std::size_t b = a + 1;
        while (b < worldPassCount_ && !clearsColour(*passes_[b].camera)) ++b;
        clearFor(passes_[a], a == 0);
        // A camera sharing this one's depth would need the floor's depth too.
        bool shared = false;
        for (std::size_t i = a + 1; i < b; ++i)
            shared = shared || passes_[i].camera->clearFlags == ef::CameraClearFlags::Nothing;
        if (shared) passes_[a].list.floor = -1;
        // Under a level floor drawn as background the sky goes first; otherwise it goes after
        // the opaque world, where the depth test spares its shading wherever the world covers it.
        const bool sky = passes_[a].camera->clearFlags == ef::CameraClearFlags::Skybox;
        const bool skyBehind = sky && passes_[a].list.floor >= 0;
        if (skyBehind) {
            enter(passes_[a]);
            drawSky(passes_[a], false);
        }
        enter(passes_[a]);
        drawGroups(passes_[a].list.opaque, Layer::Floor, passes_[a]);
        for (std::size_t i = b; i-- > a;) {
            enter(passes_[i]);
            drawGroups(passes_[i].list.opaque, Layer::Opaque, passes_[i]);
        }
        if (sky && !skyBehind) {
            enter(passes_[a]);
            drawSky(passes_[a], true);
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
    // The programs the first frame did not need are built after it, one a frame while the menu
    // is light, and then the compiler is let go: built at first use in the match, they would
    // make its library again when the game holds the most memory. One built later all the
    // same is followed by another release.
    if (frames_ >= 2 && !compilerReleased_) {
        if (!buildOneRemaining()) {
            releaseCompiler();
            compilerReleased_ = true;
        }
    } else if (lateBuild_) {
        releaseCompiler();
        lateBuild_ = false;
    }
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

void GlRenderer::drawSky(const Pass& pass, bool depthTested) {
    const ef::RenderSettings& rs = ef::RenderSettings::current();
    // At the far plane: tested, it fills only what the world left uncovered.
    if (depthTested) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    // The view without its translation: the sky stays put however far the camera moves.
    ef::Matrix4 viewRot = pass.view;
    viewRot[3] = ef::Vector4(0, 0, 0, 1);
    const ef::Matrix4 m = pass.proj * viewRot;
    auto colour = [&](const char* name, const ef::Color& c) {
        const ef::Vector3 l = ef::linearOf(c);
        glUniform3f(sky_.uniform(name), l.x, l.y, l.z);
    };
    glUniformMatrix4fv(sky_.uniform("uViewRotProj"), 1, GL_FALSE, &m[0][0]);
    colour("uTop", rs.skyTop);
    colour("uHorizon", rs.skyHorizon);
    colour("uGround", rs.groundColor);
    colour("uCloudLit", rs.cloudLit);
    colour("uCloudShade", rs.cloudShade);
    // The sun's disc sits where the strongest directional light comes from.
    const auto& dirs = pass.list.directional;
    const ef::Vector3 toSun =
        dirs.empty() ? ef::Vector3(0, 1, 0) : -ef::Math::normalizeSafe(dirs[0].direction);
    const ef::Vector3 sun = dirs.empty() ? ef::Vector3(0) : dirs[0].color;
    glUniform3f(sky_.uniform("uSunDir"), toSun.x, toSun.y, toSun.z);
    glUniform3f(sky_.uniform("uSunColor"), sun.x, sun.y, sun.z);
    glUniform1f(sky_.uniform("uSunDisc"),
                rs.sunDiscSize > 0 ? std::cos(0.03f * rs.sunDiscSize) : 2.0f);  // 2: never reached
    glUniform1f(sky_.uniform("uCloudCover"), std::clamp(rs.cloudCover, 0.0f, 1.0f));
    const float t = static_cast<float>(frames_) / 60.0f;  // drift by frames: the same shot every run
    glUniform2f(sky_.uniform("uCloudDrift"), std::fmod(rs.cloudDrift.x * t, 1.0f),
                std::fmod(rs.cloudDrift.y * t, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glUniform1i(sky_.uniform("uClouds"), 0);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    if (capturing_) captureSky(m);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void GlRenderer::setLights(GlProgram& p, const Pass& pass) {
    const ef::RenderSettings& rs = ef::RenderSettings::current();
    const ef::Matrix4 vp = pass.proj * pass.view;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform3f(p.uniform("uEye"), pass.eye.x, pass.eye.y, pass.eye.z);
    glUniform3f(p.uniform("uEyeForward"), pass.forward.x, pass.forward.y, pass.forward.z);
    const ef::Vector3 sky = ef::linearOf(rs.skyLight), ground = ef::linearOf(rs.groundLight),
                      fog = ef::linearOf(rs.fogColor);
    glUniform3f(p.uniform("uSkyLight"), sky.x, sky.y, sky.z);
    glUniform3f(p.uniform("uGroundLight"), ground.x, ground.y, ground.z);
    glUniform3f(p.uniform("uFogColor"), fog.x, fog.y, fog.z);
    if (rs.fog && rs.fogEnd > rs.fogStart) {
        glUniform2f(p.uniform("uFog"), rs.fogEnd, 1.0f / (rs.fogEnd - rs.fogStart));
    } else {
        glUniform2f(p.uniform("uFog"), 1e30f, 1.0f);  // nothing is far enough to fade
    }
    const auto& dirs = pass.list.directional;
    const auto& pts = pass.list.points;
    static const char* const kPointPos[] = {"uPointPosRange[0]", "uPointPosRange[1]", "uPointPosRange[2]",
                                            "uPointPosRange[3]"};
    static const char* const kPointColor[] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]",
                                              "uPointColor[3]"};
    static_assert(SceneDrawList::kMaxDirectional == 2 && std::size(kPointPos) == SceneDrawList::kMaxPoint);
    // The brightest directional light is the sun, per pixel; a second one fills in per vertex.
    const char* const names[2][2] = {{"uSunDir", "uSunColor"}, {"uFillDir", "uFillColor"}};
    for (std::size_t i = 0; i < SceneDrawList::kMaxDirectional; ++i) {
        const ef::Vector3 d =
            i < dirs.size() ? ef::Math::normalizeSafe(dirs[i].direction) : ef::Vector3(0, -1, 0);
        const ef::Vector3 c = i < dirs.size() ? dirs[i].color : ef::Vector3(0);
        glUniform3f(p.uniform(names[i][0]), d.x, d.y, d.z);
        glUniform3f(p.uniform(names[i][1]), c.x, c.y, c.z);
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
        // Point lights cost every pixel a loop, textures a look-up and light its sums: only
        // the meshes that have them pay.
        GlProgram* prog = litProgram(litVariantOf(mat, !pass.list.points.empty()));
        if (!prog) continue;
        if (prog != current) {
            prog->use();
            setLights(*prog, pass);
            current = prog;
        }
        if (mat.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(mat.texture, true));
            glUniform1i(prog->uniform("uTex"), 0);
            glUniform1f(prog->uniform("uDetail"), mat.detail);
        }
        const ef::Vector3 colour = ef::linearOf(mat.color), glow = ef::linearOf(mat.emission);
        glUniform4f(prog->uniform("uColor"), colour.x, colour.y, colour.z, mat.color.a);
        glUniform3f(prog->uniform("uEmission"), glow.x, glow.y, glow.z);
        glUniform2f(prog->uniform("uSway"), mat.sway,
                    std::fmod(static_cast<float>(frames_) / 60.0f, 1000.0f));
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
        if (capturing_) captureGroup(g, pass);
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(g.models.size());
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawParticles(const Pass& pass) {
    // One pass, far emitters first: smoke covers what is behind it, fire adds its light (the
    // shader tells them apart by the sign of the alpha), both premultiplied.
    particleData_.clear();
    drawList_.particlesFor(*pass.camera, particleData_);
    const auto count = static_cast<GLsizei>(particleData_.size() / 8);
    if (count == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    if (particleProgram() == nullptr) {
        glDepthMask(GL_TRUE);
        return;
    }
    particle_.use();
    glUniformMatrix4fv(particle_.uniform("uView"), 1, GL_FALSE, &pass.view[0][0]);
    glUniformMatrix4fv(particle_.uniform("uProj"), 1, GL_FALSE, &pass.proj[0][0]);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    if (capturing_) captureParticles(pass);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    stats_.particles += count;
}

void GlRenderer::drawUi(ef::Engine& engine, int width, int height) {
    ui_batch_.build(engine, *font_, width, height, true);
    const auto& v = ui_batch_.vertices();
    bool plainWithIcons = false;
    if (!v.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiBatcher::Vertex)), v.data(),
                     GL_STREAM_DRAW);
        // The driver makes each variant's machine code at its first draw, and the first frame
        // is the one the player waits for: when it shows icons, its plain shapes go with them
        // (that variant draws them the same). The plain variant's own code waits for the next frame.
        if (frames_ == 1)
            plainWithIcons = std::any_of(v.begin(), v.end(), [](const UiBatcher::Vertex& x) {
                return ui_shaders::variantOf(x.shape[3]) == ui_shaders::Icons;
            });
    }
    // The cameras drawn among the canvases go in between, each over the canvases of its order.
    std::size_t from = 0;
    for (std::size_t i = worldPassCount_; i < passCount_; ++i) {
        const std::size_t at = std::max(from, ui_batch_.firstVertexAbove(passes_[i].camera->canvasOrder));
        drawUiVertices(from, at, plainWithIcons, width, height);
        drawAmongCanvases(passes_[i]);
        from = at;
    }
    drawUiVertices(from, v.size(), plainWithIcons, width, height);
}

void GlRenderer::drawUiVertices(std::size_t first, std::size_t end, bool plainWithIcons, int width,
                                int height) {
    const auto& v = ui_batch_.vertices();
    end = std::min(end, v.size());
    if (first >= end) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    auto variantAt = [&](std::size_t i) {
        const ui_shaders::Variant own = ui_shaders::variantOf(v[i].shape[3]);
        return plainWithIcons && own == ui_shaders::Plain ? ui_shaders::Icons : own;
    };
    GlProgram* current = nullptr;
    for (const auto& b : ui_batch_.batches()) {
        const std::size_t from = std::max(b.first, first);
        const std::size_t to = std::min(b.first + b.count, end);
        if (from >= to) continue;
        glBindTexture(GL_TEXTURE_2D, textureFor(b.sprite));
        // Runs of triangles that need the same variant, one draw each.
        for (std::size_t at = from; at + 3 <= to;) {
            const ui_shaders::Variant variant = variantAt(at);
            std::size_t last = at + 3;
            while (last + 3 <= to && variantAt(last) == variant) last += 3;
            const std::size_t count = last - at;
            GlProgram* prog = uiProgram(variant);
            if (prog && prog != current) {
                prog->use();
                glUniform2f(prog->uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
                glUniform1i(prog->uniform("uTex"), 0);
                current = prog;
            }
            if (prog) {
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(at), static_cast<GLsizei>(count));
                if (capturing_) captureUi(at, count, width, height);
                ++stats_.drawCalls;
            }
            at = last;
        }
        if (b.first >= first) ++stats_.uiBatches;  // a batch split round a camera counts once
    }
}

void GlRenderer::drawAmongCanvases(Pass& pass) {
    // Nothing of the world lies under it to go as background: every mesh is depth tested in
    // the camera's own slice, which nothing drawn before has touched.
    pass.list.floor = -1;
    enter(pass);
    drawGroups(pass.list.opaque, Layer::Opaque, pass);
    drawParticles(pass);
    drawGroups(pass.list.transparent, Layer::Transparent, pass);
    setDepthRange(0, 1);
    ++stats_.cameras;
}

bool GlRenderer::saveScreenshot(const std::string& path, int width, int height) {
    // One copy of the frame, turned upright in place: the PNG encoder makes its own filtered
    // copy, and a shot should not add a full-screen buffer more to the game's peak.
    // RGBA is the one read-back format OpenGL ES promises; the alpha is squeezed out in place.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgb(pixels * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgb.data());
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgb[i * 4 + c];
    rgb.resize(pixels * 3);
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
