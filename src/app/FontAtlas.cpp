/*
 * Bakes the glyphs of a regular and a bold font into one single-channel texture and turns strings
 * into textured quads that sample it. load must succeed first: it fills the glyph tables, trims
 * the texture to the rows in use and thereby fixes height_, which the texture coordinates divide
 * by. Until then measuring gives 0 and layouts come back without quads. Laying out needs the
 * tables and height_ but not the pixels, so those may be released after upload. Text is decoded to
 * code points, broken into lines, then placed glyph by glyph; fitted repeats that at smaller sizes
 * until the result stays inside its box.
 */
#include "app/FontAtlas.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"

namespace {
// Keep these ascending: pick takes the first size that is large enough and falls back to the last.
constexpr float kSizes[] = {18, 32, 60};
// Latin-1 plus the punctuation game texts use.
const std::uint32_t kExtras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193,
                                 0x2605, 0x2713, 0x2715, 0x25B6, 0x2665};

// A font file is a few hundred kilobytes; anything past this is not one.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;

// In one read of the file's size: a character at a time, the two fonts' megabyte and a half
// took longer to read than to bake. Only a regular file: a folder's "size" is no size.
std::vector<unsigned char> readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxFontBytes) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

// The font's table directory lies inside the file and so does every table it lists: the glyph
// library trusts those offsets and reads wherever they point, so a damaged file stops here.
bool tablesInside(const std::vector<unsigned char>& f, int start) {
    // Reads a big-endian number: the bytes 01 02 give 0x0102, or 258. It does no bounds check, so
    // the size tests below must come before the reads they cover.
    auto be = [&](std::size_t at, int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | f[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (start < 0) return false;
    const auto dir = static_cast<std::size_t>(start);
    if (dir + 12 > f.size()) return false;
    const std::size_t tables = be(dir + 4, 2);
    if (tables == 0 || dir + 12 + 16 * tables > f.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = dir + 12 + 16 * t;
        // Both values are 32-bit but are added in 64 bits, so a huge offset plus a length cannot
        // wrap round to a small sum and pass.
        if (be(record + 8, 4) + be(record + 12, 4) > f.size()) return false;
    }
    return true;
}
}  // namespace

// Gives one code point for each well-formed sequence and 0xFFFD for a broken one. No sequence
// yields more than one entry per byte, so reserving s.size() is enough.
std::vector<std::uint32_t> FontAtlas::decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length; 0 marks a continuation byte or an impossible
        // lead. A sequence cut off by the end of the string is treated the same way.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);  // a stray byte shows as a replacement mark, not a crash
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For "é", bytes C3 A9, len is 2 and the mask
        // 0x1F, leaving 3; the next byte adds six bits, (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so a good character behind it
        // survives: C3 41 gives 0xFFFD and then "A".
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

bool FontAtlas::load(const std::string& regularPath, const std::string& boldPath) {
    const std::vector<unsigned char> regular = readFile(regularPath);
    std::vector<unsigned char> bold = readFile(boldPath);
    if (regular.empty()) {
        ef::Log::write("font: cannot read " + regularPath + "; text will not show");
        return false;
    }
    const bool haveBold = !bold.empty();
    height_ = kHeight;
    pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);

    std::vector<int> codepoints;
    // The gap from 127 to 159 is control characters, which have no shape to bake.
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    for (std::uint32_t c : kExtras) codepoints.push_back(static_cast<int>(c));
    // The replacement mark must be baked too, since glyph() falls back on it for a code point
    // outside this list.
    codepoints.push_back(0xFFFD);

    stbtt_pack_context pc;
    // The packer is told of four rows fewer than the buffer has, which leaves room for the white
    // patch below the glyphs. The one pixel of padding keeps neighbours from bleeding into each
    // other under filtering.
    if (!stbtt_PackBegin(&pc, pixels_.data(), kWidth, kHeight - kWhiteRows, kWidth, 1, nullptr)) {
        ef::Log::write("font: cannot start the glyph atlas");
        return false;
    }
    // Packs one font at each size into the shared atlas and appends a Baked per size. It returns
    // false only before anything is appended, so a rejected file leaves `out` as it was.
    auto bake = [&](const std::vector<unsigned char>& file, std::vector<Baked>& out) {
        const int start = file.size() < 16 ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
        stbtt_fontinfo info;
        if (!tablesInside(file, start) || !stbtt_InitFont(&info, file.data(), start)) return false;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        for (float size : kSizes) {
            // The entries start zeroed, so a glyph that finds no room keeps an empty box and
            // layout draws no quad for it.
            std::vector<stbtt_packedchar> chars(codepoints.size());
            stbtt_pack_range range{};
            range.font_size = size;
            range.array_of_unicode_codepoints = codepoints.data();
            range.num_chars = static_cast<int>(codepoints.size());
            range.chardata_for_range = chars.data();
            // The smallest size is baked at double horizontal resolution, for smoother placement
            // between pixels; the larger ones do without and save atlas space.
            stbtt_PackSetOversampling(&pc, size < 24 ? 2 : 1, 1);
            if (!stbtt_PackFontRanges(&pc, file.data(), 0, &range, 1))
                ef::Log::write("font: atlas full at size " + std::to_string(static_cast<int>(size)));
            Baked b;
            b.pixelSize = size;
            const float scale = stbtt_ScaleForPixelHeight(&info, size);
            b.ascent = static_cast<float>(asc) * scale;
            // desc is negative below the baseline, so subtracting it adds the descent. The scale
            // maps asc - desc to the pixel size: at 32 with no gap, lines are 32 pixels apart.
            b.lineGap = static_cast<float>(asc - desc + gap) * scale;
            for (std::size_t i = 0; i < codepoints.size(); ++i) {
                const stbtt_packedchar& p = chars[i];
                b.glyphs[static_cast<std::uint32_t>(codepoints[i])] =
                    Glyph{p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2};
            }
            out.push_back(std::move(b));
        }
        return true;
    };
    const bool ok = bake(regular, regular_);
    // A bold file that is rejected is not an error: bold_ stays empty and gets a copy of the
    // regular tables below, pointing at the same atlas pixels.
    if (haveBold) bake(bold, bold_);
    stbtt_PackEnd(&pc);
    if (!ok) {
        ef::Log::write("font: " + regularPath + " is not a font; text will not show");
        regular_.clear();
        return false;
    }
    if (bold_.empty()) bold_ = regular_;
    // Runs once both sets are final, because it takes the lowest glyph row over the two of them.
    keepUsedRows();
    loaded_ = true;
    return true;
}

void FontAtlas::keepUsedRows() {
    // The glyphs fill rows from the top; the rows below them would be a megabyte or more of
    // empty texture in the driver for the whole run. A power of two keeps every texel's
    // coordinate exact in a float, as before.
    int used = 0;
    for (const auto* set : {&regular_, &bold_})
        for (const Baked& b : *set)
            for (const auto& [cp, g] : b.glyphs) used = std::max<int>(used, g.y1);
    // Doubles from 4 until glyphs and patch both fit: 300 used rows need 304 and get 512. The
    // packer had only kHeight - kWhiteRows rows, so kHeight is enough in the worst case.
    int rows = kWhiteRows;
    while (rows < used + kWhiteRows && rows < kHeight) rows *= 2;
    height_ = rows;
    std::vector<std::uint8_t> kept(pixels_.begin(),
                                   pixels_.begin() + static_cast<std::ptrdiff_t>(kWidth) * rows);
    // Swapping in a smaller vector gives the full-size buffer back; a resize would keep its
    // capacity.
    pixels_.swap(kept);
    // The last rows hold the white patch plain rectangles sample.
    for (int y = rows - kWhiteRows; y < rows; ++y)
        for (int x = 0; x < kWhiteRows; ++x) pixels_[static_cast<std::size_t>(y) * kWidth + x] = 255;
}

ef::Vector2 FontAtlas::whiteUv() const {
    // Aims inside the 4x4 patch, away from its edges, so filtering blends white with white. With
    // 512 rows the patch is rows 508 to 511 and v is 510/512.
    return {1.5f / kWidth, (static_cast<float>(height_) - kWhiteRows * 0.5f) / static_cast<float>(height_)};
}

// Takes the smallest baked size that needs no more than about a ninth of enlargement: 19 uses 18,
// 24 uses 32, and 100 enlarges 60. The set must not be empty, which is why callers test loaded_
// first.
const FontAtlas::Baked& FontAtlas::pick(float size, bool bold) const {
    const auto& set = bold ? bold_ : regular_;
    for (const Baked& b : set)
        if (b.pixelSize >= size * 0.9f) return b;
    return set.back();
}

const FontAtlas::Glyph* FontAtlas::glyph(const Baked& b, std::uint32_t cp) const {
    auto it = b.glyphs.find(cp);
    if (it == b.glyphs.end()) it = b.glyphs.find(0xFFFD);
    return it == b.glyphs.end() ? nullptr : &it->second;
}

// Expects a single line: a newline is not in the atlas and would count as the width of a
// replacement mark.
float FontAtlas::measure(std::string_view line, float size, bool bold) const {
    if (!loaded_) return 0;
    const Baked& b = pick(size, bold);
    const float scale = size / b.pixelSize;
    float w = 0;
    for (std::uint32_t cp : decodeUtf8(line))
        if (const Glyph* g = glyph(b, cp)) w += g->xadvance * scale;
    return w;
}

FontAtlas::Layout FontAtlas::layout(std::string_view text, const ef::Rect& rect, float size,
                                    ef::TextAnchor alignment, bool wrap, bool bold) const {
    Layout out;
    out.size = size;
    if (!loaded_ || size <= 0 || text.empty()) return out;
    const Baked& b = pick(size, bold);
    const float scale = size / b.pixelSize;
    auto advance = [&](std::uint32_t cp) {
        const Glyph* g = glyph(b, cp);
        return g ? g->xadvance * scale : 0.0f;
    };

    // Break into lines: hard breaks, then greedy word wrap at the rect's width.
    std::vector<std::vector<std::uint32_t>> lines(1);
    // Runs parallel to `lines`: widths[l] is the summed advance of lines[l], so the two must grow
    // together.
    std::vector<float> widths(1, 0);
    const std::vector<std::uint32_t> cps = decodeUtf8(text);
    const float maxW = rect.width;
    std::size_t i = 0;
    while (i < cps.size()) {
        if (cps[i] == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            ++i;
            continue;
        }
        if (cps[i] == '\r') {
            ++i;
            continue;
        }
        // One word with the spaces in front of it.
        std::size_t j = i;
        while (j < cps.size() && cps[j] == ' ') ++j;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') ++j;
        float w = 0;
        for (std::size_t k = i; k < j; ++k) w += advance(cps[k]);
        // A word breaks the line only if something already stands on it, so a word wider than the
        // rect gets its own line and sticks out. The half pixel matches the slack in inside().
        if (wrap && widths.back() > 0 && widths.back() + w > maxW + 0.5f) {
            lines.emplace_back();
            widths.push_back(0);
            while (i < j && cps[i] == ' ') ++i;  // a wrapped line does not start with spaces
            // The dropped spaces no longer count, so the word is measured again.
            w = 0;
            for (std::size_t k = i; k < j; ++k) w += advance(cps[k]);
        }
        lines.back().insert(lines.back().end(), cps.begin() + static_cast<std::ptrdiff_t>(i),
                            cps.begin() + static_cast<std::ptrdiff_t>(j));
        widths.back() += w;
        i = j;
    }

    const float lineH = b.lineGap * scale;
    out.height = lineH * static_cast<float>(lines.size());
    for (float w : widths) out.width = std::max(out.width, w);
    // Anchor value 5, for example, gives column 2 and row 1: right, middle.
    const int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    // y grows upward, so this is the top edge of the whole block. A rect at y 100, 50 high, with
    // 30 pixels of text gives 150 for upper, 140 for middle and 130 for lower.
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + rect.height * 0.5f + out.height * 0.5f
                                 : rect.y + out.height;
    const float invW = 1.0f / kWidth, invH = 1.0f / static_cast<float>(height_);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        float pen = col == 0   ? rect.x
                    : col == 1 ? rect.x + (rect.width - widths[l]) * 0.5f
                               : rect.x + rect.width - widths[l];
        const float baseline = top - b.ascent * scale - lineH * static_cast<float>(l);
        for (std::uint32_t cp : lines[l]) {
            const Glyph* g = glyph(b, cp);
            if (!g) continue;
            // A glyph with an empty box adds no quad but still moves the pen below.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                Quad q;
                // The baked offsets count downward from the baseline, so yoff2 is the bottom edge.
                // With yoff -20, yoff2 4, scale 1 and baseline 100, the quad starts at 96 and is
                // 24 high.
                q.rect = {pen + g->xoff * scale, baseline - g->yoff2 * scale, (g->xoff2 - g->xoff) * scale,
                          (g->yoff2 - g->yoff) * scale};
                // Atlas rows run downward while screen y runs up, so the quad's bottom takes the
                // larger row, y1.
                q.uv0 = {g->x0 * invW, g->y1 * invH};
                q.uv1 = {g->x1 * invW, g->y0 * invH};
                out.quads.push_back(q);
                // The first quad sets the ink box; merging it with the initial rect would pull the
                // origin in.
                if (out.quads.size() == 1) {
                    out.ink = q.rect;
                } else {
                    // The right and top edges are taken before x and y move, because they depend
                    // on the old origin.
                    const float x1 = std::max(out.ink.x + out.ink.width, q.rect.x + q.rect.width);
                    const float y1 = std::max(out.ink.y + out.ink.height, q.rect.y + q.rect.height);
                    out.ink.x = std::min(out.ink.x, q.rect.x);
                    out.ink.y = std::min(out.ink.y, q.rect.y);
                    out.ink.width = x1 - out.ink.x;
                    out.ink.height = y1 - out.ink.y;
                }
            }
            pen += g->xadvance * scale;
        }
    }
    return out;
}

bool FontAtlas::inside(const Layout& l, const ef::Rect& r) {
    constexpr float slack = 0.5f;
    // Advance width and line height are tested apart from the ink, which can be smaller than
    // either; the ink test then catches glyphs that overhang or sit outside the rect.
    if (l.width > r.width + slack || l.height > r.height + slack) return false;
    if (l.quads.empty()) return true;
    return l.ink.x >= r.x - slack && l.ink.y >= r.y - slack &&
           l.ink.x + l.ink.width <= r.x + r.width + slack && l.ink.y + l.ink.height <= r.y + r.height + slack;
}

FontAtlas::Layout FontAtlas::fitted(std::string_view text, const ef::Rect& rect, float size,
                                    ef::TextAnchor alignment, bool wrap, bool bold) const {
    Layout l = layout(text, rect, size, alignment, false, bold);
    if (!loaded_ || text.empty() || size <= 0 || inside(l, rect)) return l;
    constexpr float kStep = 0.94f;
    constexpr float kSmallest = 4;
    // Shrink on one line first: a short caption reads best whole.
    float s = size;
    // Jumps straight to the size the proportions suggest: 250 pixels of text in a 200-pixel box at
    // size 30 starts at 24. The loop below then handles what rounding or overhang still leaves
    // outside.
    if (l.width > 0 && l.height > 0)
        s = size * std::min(1.0f, std::min(rect.width / l.width, rect.height / l.height));
    // With wrapping allowed, one-line shrinking stops at 72% of the size. Text twice as wide as
    // its box starts at 50%, skips the loop and goes on to wrapping.
    const float floor = wrap ? size * kShrinkBeforeWrap : kSmallest;
    while (s >= floor && s > kSmallest) {
        l = layout(text, rect, s, alignment, false, bold);
        if (inside(l, rect)) return l;
        s *= kStep;
    }
    // Without wrapping this is the last resort, at no less than 4 pixels, and the text may still
    // spill out.
    if (!wrap) return layout(text, rect, std::max(s, kSmallest), alignment, false, bold);
    // Then wrap, at the largest size whose lines fit the box.
    for (s = size; s > kSmallest; s *= kStep) {
        l = layout(text, rect, s, alignment, true, bold);
        if (inside(l, rect)) return l;
    }
    return layout(text, rect, kSmallest, alignment, true, bold);
}
