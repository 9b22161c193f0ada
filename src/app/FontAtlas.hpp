#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/FontFiles.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/TextAnchor.hpp"

// Glyphs of the DejaVu fonts (regular and bold) baked at a few pixel sizes into one
// single-channel atlas, with a white patch for plain rectangles, and the text layout that
// turns a string into glyph quads. No GL here: the renderer uploads `pixels()`.
class FontAtlas {
  public:
    struct Quad {
        ef::Rect rect;         // screen pixels, bottom-left origin
        ef::Vector2 uv0, uv1;  // uv0 at the rect's bottom-left, uv1 at its top-right
    };
    struct Layout {
        std::vector<Quad> quads;
        float width = 0;   // widest line, pixels
        float height = 0;  // all lines, pixels
        ef::Rect ink;      // what the glyphs cover, pixels (empty when none show)
        float size = 0;    // the pixel size laid out at
    };

    // Bakes the atlas; false (with a log line) when the regular font cannot be read. A missing
    // bold font falls back to the regular one.
    bool load(const std::string& regularPath = FontFiles::regular(),
              const std::string& boldPath = FontFiles::bold());
    bool loaded() const { return loaded_; }

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Drops the pixels once they are on the GPU; layout keeps working.
    void releasePixels() { std::vector<std::uint8_t>().swap(pixels_); }
    ef::Vector2 whiteUv() const;

    // Lays `text` (UTF-8, "\n" breaks lines) out in `rect` (bottom-left pixels) at `size`
    // pixels, wrapping at the rect's width when `wrap` is set.
    Layout layout(std::string_view text, const ef::Rect& rect, float size, ef::TextAnchor alignment,
                  bool wrap, bool bold) const;
    // The text laid out to its box: at `size` when it fits, else shrunk on one line (to no less
    // than kShrinkBeforeWrap of `size`), else wrapped (when `wrap`) at the largest size that
    // fits, else as small as it must be. Nothing spills out of `rect` that can be kept in.
    Layout fitted(std::string_view text, const ef::Rect& rect, float size, ef::TextAnchor alignment,
                  bool wrap, bool bold) const;
    static constexpr float kShrinkBeforeWrap = 0.72f;
    // Whether a layout stays inside `rect` (half a pixel of slack for rounding).
    static bool inside(const Layout& l, const ef::Rect& rect);
    // Width in pixels of one line at `size`.
    float measure(std::string_view line, float size, bool bold) const;

    static std::vector<std::uint32_t> decodeUtf8(std::string_view s);

  private:
    static constexpr int kWidth = 2048;
    // Packed into this many rows; the texture keeps only those the glyphs took.
    static constexpr int kHeight = 1024;
    static constexpr int kWhiteRows = 4;
    int height_ = kHeight;
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    struct Baked {
        float pixelSize = 0;
        float ascent = 0;  // pixels at pixelSize
        float lineGap = 0;
        std::unordered_map<std::uint32_t, Glyph> glyphs;
    };
    const Baked& pick(float size, bool bold) const;
    const Glyph* glyph(const Baked& b, std::uint32_t cp) const;
    void keepUsedRows();

    std::vector<std::uint8_t> pixels_;
    std::vector<Baked> regular_, bold_;
    bool loaded_ = false;
};
