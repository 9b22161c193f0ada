#pragma once
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/FontAtlas.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/UiDraw.hpp"
#include "platform/ui/UiIcon.hpp"
#include "platform/ui/UiInputSystem.hpp"

struct UiSkin;
namespace ef {
class Engine;
class Image;
class Scene;
class SceneObject;
class Text;
}  // namespace ef

// The screen-space UI as triangles: canvases bottom first (images skinned, tinted, filled and
// pressed, their icons, then their text), the frame's UI-draw list over the HUD but under the
// modal panels, the pad's focus ring over them all, and the scene's fade-in on top. Plain and distance-shaped
// quads (panels, shadows, icons, the scope) share the font atlas with text, so a whole HUD is usually a
// handful of draws. Screen pixels, bottom-left origin.
class UiBatcher {
  public:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float border[4];  // rim colour of a panel
        float local[4];   // pixels from the shape's centre, the shape's half size
        float shape[4];   // corner radius, border width, softness, kind (ui_shaders::Kind)
    };
    struct Batch {
        std::shared_ptr<const ef::Sprite> sprite;  // null: the font atlas
        std::size_t first = 0;
        std::size_t count = 0;  // vertices
    };

    // `animate`: panels and scenes fade in over real time (the player); off, everything
    // shows at once (tests that count vertices).
    void build(ef::Engine& engine, const FontAtlas& font, int screenWidth, int screenHeight,
               bool animate = false);
    void clear();

    // `scale`: the canvas's; `fullScreen`: the rect covers the screen (kept flat);
    // `pressed`: the button's press animation, 0..1.
    void addImage(const ef::Image& image, const ef::Rect& rect, ef::Color tint, const FontAtlas& font,
                  float scale = 1, bool fullScreen = false, float pressed = 0);
    // Where an image's icon goes in its rect.
    static ef::Rect iconRect(const ef::Rect& rect, ef::IconPlacement placement);
    void addText(const ef::Text& text, const ef::Rect& rect, float scale, const FontAtlas& font,
                 float alpha = 1);
    // Where a label's letters go in `rect`: fitted to its box, at its size group's size of the
    // last build when it names one.
    FontAtlas::Layout labelLayout(const ef::Text& text, const ef::Rect& rect, float scale,
                                  const FontAtlas& font) const;
    void addCommands(const std::vector<ef::UiDraw::Command>& commands, int screenHeight,
                     const FontAtlas& font, bool overlaysToo = true);
    void addRect(const ef::Rect& rect, ef::Color color, const FontAtlas& font);
    void addPanel(const ef::Rect& rect, ef::Color fill, const UiSkin& skin, float pressed,
                  const FontAtlas& font);
    // `degrees`: the icon turned about its centre (a spinner), counter-clockwise.
    void addIcon(const ef::Rect& rect, ef::UiIcon icon, ef::Color color, const FontAtlas& font,
                 float degrees = 0);
    void addScope(const ef::Rect& rect, ef::Color tint, const FontAtlas& font);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    // Where the canvases above `sortingOrder` begin, after those at or below it (the end of the
    // canvases when none is above): a camera drawn among the canvases goes there.
    std::size_t firstVertexAbove(int sortingOrder) const;

  private:
    void use(const std::shared_ptr<const ef::Sprite>& sprite);
    void quad(const ef::Rect& r, ef::Vector2 uv0, ef::Vector2 uv1, ef::Color c);
    // A distance-shaped quad over `r` for a shape of half size `half` centred at `centre`.
    void shapeQuad(const ef::Rect& r, ef::Vector2 centre, ef::Vector2 half, ef::Color c, ef::Color border,
                   float radius, float borderWidth, float softness, int kind, const FontAtlas& font);
    void triangle(ef::Vector2 a, ef::Vector2 b, ef::Vector2 c, ef::Vector2 ua, ef::Vector2 ub, ef::Vector2 uc,
                  ef::Color col);
    void addSprite(const ef::Rect& rect, const std::shared_ptr<const ef::Sprite>& sprite, ef::Color color,
                   const FontAtlas& font);
    void addLabel(const std::string& text, const ef::Rect& rect, float size, ef::Color color,
                  ef::TextAnchor align, bool wrap, bool bold, const FontAtlas& font);
    void addGlyphs(const FontAtlas::Layout& l, ef::Color color);
    // Each size group's size for this frame: the smallest its shown labels fit at.
    void sizeGroups(const std::vector<ef::UiInputSystem::Element>& elements, const FontAtlas& font);
    std::vector<std::pair<std::string_view, float>> groupSizes_;
    // The pad's focus ring, over every panel (the focus is on the top one).
    void addFocusRing(ef::Engine& engine, const FontAtlas& font);
    // 0..1: how far the object's panel has faded in (1 when not animating).
    float fadeOf(const ef::SceneObject* key, double now);

    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    struct OrderStart {
        int sortingOrder;
        std::size_t first;  // vertex
    };
    std::vector<OrderStart> orderStarts_;  // one a sortingOrder drawn, bottom first
    std::size_t canvasesEnd_ = 0;
    // When each shown panel (a canvas, or a canvas's direct child) appeared; kept only for
    // those shown last frame, so one hidden and shown again fades in again.
    std::unordered_map<const ef::SceneObject*, double> shownSince_, shownNext_;
    // Where each panel's vertices went this frame and last; a panel gone since last frame
    // leaves a copy of its last look that fades out.
    struct Span {
        static constexpr std::size_t kNone = ~std::size_t{0};  // marked drawn, nothing drawn yet
        std::size_t first = kNone, end = kNone;
    };
    struct Ghost {
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;  // first counts from the ghost's own vertices
        double since = 0;
        // The panels drawn over it when it left: it keeps its place under whichever of them
        // is drawn first now.
        std::vector<const ef::SceneObject*> over;
        bool drawn = false;  // this frame
    };
    // Marks the panels this frame draws, so the ones gone since last frame turn into ghosts
    // before anything is drawn.
    void markDrawn(const std::vector<ef::UiInputSystem::Element>& elements);
    void keepGhosts(double now);
    // The ghosts that lie under `panel`, drawn now, in its place (null: all left, on top).
    void addGhosts(double now, const ef::SceneObject* panel);
    void endGhosts();
    std::unordered_map<const ef::SceneObject*, Span> spans_, lastSpans_;
    std::vector<Vertex> lastVertices_;
    std::vector<Batch> lastBatches_;
    std::vector<Ghost> ghosts_;
    const ef::Scene* scene_ = nullptr;
    double sceneSince_ = 0;
    bool animate_ = false;
    bool sceneStart_ = false;  // this frame is the scene's first
};
