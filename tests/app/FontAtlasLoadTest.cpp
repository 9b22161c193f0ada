#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/FontAtlas.hpp"
#include "app/FontFiles.hpp"

namespace {

namespace fs = std::filesystem;

// What stands where the font should be: the atlas says it cannot load and nothing is read past
// what is there (a folder has no size to read, a huge "size" would be a huge allocation).
TEST(FontAtlasLoadTest, OnlyARealFontFileLoads) {
    const fs::path dir = fs::temp_directory_path() / "emberfall_font_load_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.ttf");
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "zeros.ttf", std::ios::binary) << std::string(4096, '\0');
    // A real font cut short: its directory lists tables past the end.
    {
        std::ifstream whole(FontFiles::regular(), std::ios::binary);
        std::string head(8192, '\0');
        whole.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(whole.gcount()));
        std::ofstream(dir / "cut.ttf", std::ios::binary) << head;
    }
    struct Case {
        std::string name, path;
    };
    const Case cases[] = {{"missing", (dir / "missing.ttf").string()},
                          {"a folder", (dir / "folder.ttf").string()},
                          {"empty", (dir / "empty.ttf").string()},
                          {"not a font", (dir / "zeros.ttf").string()},
                          {"cut short", (dir / "cut.ttf").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontAtlas atlas;
        EXPECT_FALSE(atlas.load(c.path, c.path));
        EXPECT_FALSE(atlas.loaded());
        EXPECT_EQ(atlas.measure("Play", 32, false), 0.0f);
    }
    fs::remove_all(dir);
}

// The real font read whole: every glyph laid out; a missing bold face falls back to the regular.
TEST(FontAtlasLoadTest, TheRegularFontLoadsAndStandsInForAMissingBold) {
    const std::string regular = FontFiles::regular();
    if (!fs::is_regular_file(regular)) GTEST_SKIP() << "no DejaVu font here";
    FontAtlas atlas;
    ASSERT_TRUE(atlas.load(regular, "/nonexistent/bold.ttf"));
    const float w = atlas.measure("EMBERFALL Dragon Sniper", 32, false);
    EXPECT_GT(w, 200.0f);
    EXPECT_EQ(atlas.measure("EMBERFALL Dragon Sniper", 32, true), w);
    EXPECT_EQ(
        atlas.layout("Play", {0, 0, 400, 100}, 32, ef::TextAnchor::MiddleCenter, false, false).quads.size(),
        4u);
}

// The atlas texture keeps only the rows the glyphs were packed into: every glyph of every
// face and size still lies whole inside it, clear of the white patch, with its ink there,
// and the patch plain rectangles sample is white.
TEST(FontAtlasLoadTest, TheCutAtlasHoldsEveryGlyphAndTheWhitePatch) {
    if (!fs::is_regular_file(FontFiles::regular())) GTEST_SKIP() << "no DejaVu font here";
    FontAtlas atlas;
    ASSERT_TRUE(atlas.load());
    const int w = atlas.width(), h = atlas.height();
    ASSERT_EQ(atlas.pixels().size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto texel = [&](float u, float v) {
        const int x = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
        const int y = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
        return atlas.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(x)];
    };
    const ef::Vector2 white = atlas.whiteUv();
    EXPECT_EQ(texel(white.x, white.y), 255);
    // Every character baked: ASCII, Latin-1 and the extra marks.
    std::string text;
    for (int c = 33; c < 127; ++c) text += static_cast<char>(c);
    text +=
        "\u00e9\u00f1\u00fc\u00df\u00c5\u00bf "
        "\u2013\u2014\u2018\u201c\u2022\u2026\u20ac\u2122\u2190\u2605\u2713\u25b6\u2665";
    const float whiteTop = static_cast<float>(h - 4) / static_cast<float>(h);
    for (const float size : {18.0f, 32.0f, 60.0f})
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (bold ? " bold" : ""));
            const FontAtlas::Layout l =
                atlas.layout(text, {0, 0, 100000, 200}, size, ef::TextAnchor::MiddleLeft, false, bold);
            ASSERT_GT(l.quads.size(), 100u);
            for (const FontAtlas::Quad& q : l.quads) {
                // uv0 is the glyph's bottom row (the larger v), uv1 its top.
                EXPECT_GE(q.uv1.y, 0.0f);
                EXPECT_LE(q.uv0.y, whiteTop) << "a glyph runs into the white patch or off the texture";
                int ink = 0;
                for (float v = q.uv1.y; v < q.uv0.y; v += 1.0f / static_cast<float>(h))
                    for (float u = q.uv0.x; u < q.uv1.x; u += 1.0f / static_cast<float>(w))
                        ink = std::max<int>(ink, texel(u, v));
                EXPECT_GT(ink, 0) << "a glyph's pixels are there";
            }
        }
}

}  // namespace
