#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/UiDraw.hpp"

class FontAtlas;
namespace ef {
class Engine;
class Image;
class Text;
}  // namespace ef

// The screen-space UI as triangles: canvases bottom first (images tinted, filled and pressed,
// then their text), then the frame's UI-draw list on top. Consecutive triangles that sample
// the same picture form one batch; plain rectangles and text share the font atlas, so a
// whole HUD is usually a handful of draws. Screen pixels, bottom-left origin.
class UiBatcher {
  public:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct Batch {
        std::shared_ptr<const ef::Sprite> sprite;  // null: the font atlas
        std::size_t first = 0;
        std::size_t count = 0;  // vertices
    };

    void build(ef::Engine& engine, const FontAtlas& font, int screenWidth, int screenHeight);
    void clear();

    void addImage(const ef::Image& image, const ef::Rect& rect, ef::Color tint, const FontAtlas& font);
    void addText(const ef::Text& text, const ef::Rect& rect, float scale, const FontAtlas& font);
    void addCommands(const std::vector<ef::UiDraw::Command>& commands, int screenHeight,
                     const FontAtlas& font);
    void addRect(const ef::Rect& rect, ef::Color color, const FontAtlas& font);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    void use(const std::shared_ptr<const ef::Sprite>& sprite);
    void quad(const ef::Rect& r, ef::Vector2 uv0, ef::Vector2 uv1, ef::Color c);
    void triangle(ef::Vector2 a, ef::Vector2 b, ef::Vector2 c, ef::Vector2 ua, ef::Vector2 ub, ef::Vector2 uc,
                  ef::Color col);
    void addSprite(const ef::Rect& rect, const std::shared_ptr<const ef::Sprite>& sprite, ef::Color color,
                   const FontAtlas& font);
    void addLabel(const std::string& text, const ef::Rect& rect, float size, ef::Color color,
                  ef::TextAnchor align, bool wrap, bool bold, const FontAtlas& font);
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};
