#include <gtest/gtest.h>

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

}  // namespace
