#pragma once
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/FontAtlas.hpp"
#include "app/GlProgram.hpp"
#include "app/SceneDrawList.hpp"
#include "app/UiBatcher.hpp"
#include "app/UiShaders.hpp"

namespace ef {
class Engine;
class Mesh;
struct Sprite;
}  // namespace ef

// Draws the engine's scenes with GL: every enabled camera in depth order (sky or clear, lit
// meshes instanced by mesh and material, particles as camera-facing quads, transparent meshes
// last), then the screen-space UI and the UI-draw list on top, with any camera placed among the
// canvases (Camera::canvasOrder) drawn between them. Needs a current GL context.
class GlRenderer {
  public:
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int instances = 0;
        int particles = 0;
        int uiBatches = 0;
    };

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with a log line) when the shaders do not build. `font` may come baked already
    // (the player bakes it while the window opens); without one it is baked here.
    bool init(bool gles, std::unique_ptr<FontAtlas> font = nullptr);
    void render(ef::Engine& engine, int width, int height);
    // Clears the screen only: the empty frame the frame costs are measured against.
    void renderEmpty(int width, int height);
    // For the frame-cost benchmark: draws the engine's frame again, unseen, keeping every
    // triangle it sends to the rasteriser as it reaches the screen; renderRaw() then draws
    // exactly those triangles in one call: flat (a pass-through shader, the rasteriser's
    // floor) or lit (the same per-pixel light and fog as the world, without the renderer's
    // sorting, state, instancing and textures). Returns the triangles kept; 0 when the
    // shaders do not build.
    std::size_t captureTriangles(ef::Engine& engine, int width, int height);
    void renderRaw(int width, int height, bool lit);
    // Reads the frame just drawn (before the swap) and writes it as PNG, top row first.
    bool saveScreenshot(const std::string& path, int width, int height);
    const Stats& stats() const { return stats_; }
    const FontAtlas& font() const { return *font_; }

  private:
    struct GpuMesh {
        std::weak_ptr<const ef::Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const ef::Sprite> source;
        GLuint id = 0;
    };
    // One camera's share of the frame: where it draws, the slice of the depth range it owns
    // (later cameras own nearer slices, so they cover earlier ones without a depth clear),
    // and what it shows.
    struct Pass {
        const ef::Camera* camera = nullptr;
        float aspect = 1;
        GLint x = 0, y = 0;
        GLsizei w = 1, h = 1;
        float depthNear = 0, depthFar = 1;
        ef::Matrix4 view{1}, proj{1};
        ef::Vector3 eye{0}, forward{0, 0, 1};
        SceneDrawList::View list;
    };
    GpuMesh* meshFor(const std::shared_ptr<const ef::Mesh>& mesh);
    GLuint textureFor(const std::shared_ptr<const ef::Sprite>& sprite, bool mipmapped = false);
    void collectGarbage();
    void preparePasses(std::vector<ef::Camera*>& cams);
    void clearFor(const Pass& pass, bool depthFresh);
    void enter(const Pass& pass);
    void setDepthRange(float nearValue, float farValue);
    void buildSkyDome();
    void buildCloudMap();
    void drawSky(const Pass& pass, bool depthTested);
    enum class Layer { Floor, Opaque, Transparent };
    void drawGroups(const std::vector<SceneDrawList::Group>& groups, Layer layer, const Pass& pass);
    void drawParticles(const Pass& pass);
    void drawUi(ef::Engine& engine, int width, int height);
    // The interface's vertices [first, end), in their batches; `plainWithIcons` as drawUi says.
    void drawUiVertices(std::size_t first, std::size_t end, bool plainWithIcons, int width, int height);
    // A camera drawn among the canvases (Camera::canvasOrder), over what is on screen.
    void drawAmongCanvases(Pass& pass);
    void setLights(GlProgram& p, const Pass& pass);
    // The lit program of a variant (kLit* bits), built on first use; null when it does not build.
    static constexpr int kLitPoints = 1, kLitTextured = 2, kLitPerVertex = 4, kLitUnlit = 8,
                         kLitVariants = 16;
    static int litVariantOf(const ef::Material& material, bool points);
    // Whether litVariantOf can give it (the others are never built).
    static bool litVariantReachable(int variant);
    // Whether it is built ahead, after the first frame (the others at first use).
    static bool litVariantAhead(int variant);
    GlProgram* litProgram(int variant);
    // The same for the interface's variants.
    GlProgram* uiProgram(ui_shaders::Variant variant);
    GlProgram* particleProgram();
    void buildLit(int variant);
    void buildParticle();
    // Builds one program not built yet; false when none is left.
    bool buildOneRemaining();
    void releaseCompiler();

    void captureGroup(const SceneDrawList::Group& g, const Pass& pass);
    void captureSky(const ef::Matrix4& viewRotProj);
    void captureParticles(const Pass& pass);
    void captureUi(std::size_t first, std::size_t count, int width, int height);

    bool ready_ = false;
    bool gles_ = false;
    GlProgram lit_[kLitVariants];
    bool litFailed_[kLitVariants] = {};
    GlProgram sky_, particle_;
    GlProgram ui_[ui_shaders::kVariants];  // plain shapes, with icons, with the scope
    bool uiFailed_[ui_shaders::kVariants] = {};
    bool particleFailed_ = false;
    GLuint instanceVbo_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    GLuint particleVao_ = 0, particleQuadVbo_ = 0, particleVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint atlasTex_ = 0;
    GLuint cloudTex_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<const ef::Sprite*, GpuTexture> textures_;
    std::unique_ptr<FontAtlas> font_;
    SceneDrawList drawList_;
    std::vector<Pass> passes_;  // kept across frames for their storage
    std::size_t passCount_ = 0;
    std::size_t worldPassCount_ = 0;  // the passes before it draw the world; the rest, among the canvases
    UiBatcher ui_batch_;
    std::vector<float> instanceData_;
    std::vector<float> particleData_;
    Stats stats_;
    // The raw-draw floor: clip-space corners (x, y, z, w) and a colour each.
    struct RawVertex {
        float clip[4];
        std::uint8_t color[4];
        float normalDepth[4];  // world normal and view depth, for the lit floor
    };
    bool capturing_ = false;
    // Kept by how the world shades them, so the lit floor shades each the same way: per
    // pixel, per vertex, unlit.
    static constexpr std::size_t kRawShadings = 3;
    std::array<std::vector<RawVertex>, kRawShadings> raw_;
    GlProgram rawProgram_[1 + kRawShadings];  // flat, then lit in each shading
    std::array<ef::Vector3, 2> rawSun_{ef::Vector3(0, -1, 0), ef::Vector3(0)};
    GLuint rawVao_ = 0, rawVbo_ = 0;
    std::array<GLsizei, kRawShadings> rawCount_{};
    std::vector<float> skyDirs_;
    std::vector<std::uint16_t> skyIndices_;
    std::uint64_t frames_ = 0;
    bool compilerReleased_ = false;
    bool lateBuild_ = false;  // a program built since the release: release again
};
