#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <zip.h>

#include <cstdlib>
#include <optional>

#include "StorageTestSupport.hpp"
#include "platform/storage/AssetBundle.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "support/TestImages.hpp"

using ef::AssetBundle;
using ef::FileAccess;
using storage_test::countLines;
using storage_test::folderNames;
using storage_test::TempDir;
using test_support::png;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A zip holding `entries` stored uncompressed, so tests can find and spoil an entry's bytes.
Bytes zipOf(const std::vector<std::pair<std::string, Bytes>>& entries) {
    TempDir dir;
    const auto file = dir / "bundle.zip";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return FileAccess::readBytes(file).value();
}

}  // namespace

TEST(FileAccess, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    const auto file = dir / "crosspromotion.json";
    EXPECT_FALSE(FileAccess::readBytes(file));
    EXPECT_TRUE(FileAccess::remove(file));  // already absent

    ASSERT_TRUE(FileAccess::writeFileAtomic(file, std::string_view("{\"Version\": 1, \"long\": \"....\"}")));
    ASSERT_TRUE(FileAccess::writeFileAtomic(file, std::string_view("{\"Version\": 2}")));
    EXPECT_EQ(FileAccess::readText(file), "{\"Version\": 2}");
    const Bytes binary = {0, 1, 2, 0xff, 0};
    ASSERT_TRUE(FileAccess::writeFileAtomic(dir / "bundle", binary));
    EXPECT_EQ(FileAccess::readBytes(dir / "bundle"), binary);
    EXPECT_EQ(folderNames(dir.path), (Names{"bundle", "crosspromotion.json"}));

    EXPECT_TRUE(FileAccess::remove(file));
    EXPECT_FALSE(FileAccess::exists(file));
    EXPECT_TRUE(FileAccess::createDirectories(dir / "Resources" / "deep"));
    EXPECT_TRUE(FileAccess::isDirectory(dir / "Resources" / "deep"));
}

TEST(FileAccess, UnfinishedCopiesOfAKilledWriteAreRemovedAndNothingElse) {
    TempDir dir;
    const auto file = dir / "crosspromotion.json";
    ASSERT_TRUE(FileAccess::writeFileAtomic(file, std::string_view("{}")));
    for (const char* name :
         {".crosspromotion.json.tmp-a1B2c3", ".crosspromotion.json.tmp-Zz9999", ".other.tmp-123456"})
        ASSERT_TRUE(FileAccess::writeFileAtomic(dir / name, std::string_view("half")));
    EXPECT_EQ(FileAccess::removeStaleTemporaries(file), 2);
    EXPECT_EQ(folderNames(dir.path), (Names{".other.tmp-123456", "crosspromotion.json"}));
    EXPECT_EQ(FileAccess::removeStaleTemporaries(dir / "missing" / "x.json"), 0);
}

TEST(FileAccess, FailedWriteIsReportedAndLeavesNoFileBehind) {
    TempDir dir;
    ASSERT_TRUE(FileAccess::writeFileAtomic(dir / "plain", std::string_view("old")));
    ASSERT_TRUE(FileAccess::createDirectories(dir / "folder"));
    ef::Log::clearRecent();

    EXPECT_FALSE(
        FileAccess::writeFileAtomic(dir / "plain" / "inside", std::string_view("new")));  // a file as folder
    EXPECT_FALSE(FileAccess::writeFileAtomic(dir / "folder", std::string_view("new")));  // a folder as target
    EXPECT_FALSE(FileAccess::createDirectories(dir / "plain" / "sub"));

    EXPECT_EQ(countLines("Cannot write"), 2);
    EXPECT_EQ(FileAccess::readText(dir / "plain"), "old");
    EXPECT_TRUE(FileAccess::isDirectory(dir / "folder"));
    EXPECT_EQ(folderNames(dir.path), (Names{"folder", "plain"}));
}

// A write cut short by the disk must keep the old file whole and remove its temporary.
TEST(FileAccess, WriteCutShortKeepsOldFile) {
    const std::string old(3000, 'o');
    const Bytes big(512 * 1024, 'n');
    auto attempt = [&](const TempDir& dir) {
        if (!FileAccess::writeFileAtomic(dir / "bundle", std::string_view(old))) return 10;
        return FileAccess::writeFileAtomic(dir / "bundle", big) ? 11 : 0;
    };
    {
        SCOPED_TRACE("file size limit");
        TempDir dir;
        int code = storage_test::inChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return attempt(dir);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(FileAccess::readText(dir / "bundle"), old);
        EXPECT_EQ(folderNames(dir.path), Names{"bundle"});
    }
    {
        SCOPED_TRACE("full disk");
        TempDir dir;
        int code = storage_test::onTinyDisk(dir.path, 128 * 1024, [&] {
            if (int c = attempt(dir)) return c;
            if (FileAccess::readText(dir / "bundle") != old) return 12;
            return folderNames(dir.path) == Names{"bundle"} ? 0 : 13;
        });
        if (code == storage_test::kSkipped) GTEST_SKIP() << "cannot mount a tmpfs here";
        EXPECT_EQ(code, 0);
    }
}

TEST(DataPath, FollowsXdgThenHomeAndHonoursOverride) {
    TempDir dir;
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    ::setenv("HOME", (dir / "home").c_str(), 1);

    struct Case {
        const char* xdg;
        std::filesystem::path expected;
    };
    const std::string absolute = (dir / "xdg").string();
    const std::vector<Case> cases = {
        {absolute.c_str(), dir / "xdg" / "emberfall"},
        {"", dir / "home" / ".local" / "share" / "emberfall"},
        {"relative/data", dir / "home" / ".local" / "share" / "emberfall"},
        {nullptr, dir / "home" / ".local" / "share" / "emberfall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(ef::DataPath::get(), c.expected);
        EXPECT_TRUE(FileAccess::isDirectory(c.expected));
    }
    ef::DataPath::set(dir / "chosen");
    EXPECT_EQ(ef::DataPath::get(), dir / "chosen");
    EXPECT_TRUE(FileAccess::isDirectory(dir / "chosen"));
    ef::DataPath::set({});
    EXPECT_EQ(ef::DataPath::get(), dir / "home" / ".local" / "share" / "emberfall");

    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(AssetBundle, OpensSpritesFromMemoryAndFile) {
    const Bytes bundleBytes = zipOf({
        {"sniper.png", png(2, 1, 0xff000080)},
        {"dragonhunt.png", png(3, 2, 0x00ff00ff)},
        {"readme.txt", bytesOf("not a sprite")},
        {"icons/nested.png", png(1, 1, 0)},
    });
    auto bundle = AssetBundle::fromMemory(bundleBytes);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->names(), (Names{"dragonhunt", "sniper"}));
    EXPECT_TRUE(bundle->contains("sniper"));
    EXPECT_FALSE(bundle->contains("readme"));

    std::optional<ef::ImageData> sniper = bundle->loadSprite("sniper");
    ASSERT_TRUE(sniper);
    EXPECT_EQ(sniper->width, 2);
    EXPECT_EQ(sniper->height, 1);
    EXPECT_EQ(sniper->rgba, (Bytes{0xff, 0, 0, 0x80, 0xff, 0, 0, 0x80}));
    std::optional<ef::ImageData> hunt = bundle->loadSprite("dragonhunt");
    ASSERT_TRUE(hunt);
    EXPECT_EQ(hunt->rgba.size(), 3u * 2u * 4u);

    ef::Log::clearRecent();
    EXPECT_FALSE(bundle->loadSprite("missing"));
    EXPECT_EQ(countLines("missing"), 1);

    TempDir dir;
    ASSERT_TRUE(FileAccess::writeFileAtomic(dir / "crosspromotionbundle.assetpack", bundleBytes));
    auto fromFile = AssetBundle::fromFile(dir / "crosspromotionbundle.assetpack");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->names(), bundle->names());
    EXPECT_EQ(AssetBundle::fromFile(dir / "absent.assetpack"), nullptr);
}

TEST(AssetBundle, UnreadableBundleIsRefusedWithLogLine) {
    const Bytes good = zipOf({{"sniper.png", png(4, 4, 0x123456ff)}});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not a zip", bytesOf("<html>502 Bad Gateway</html>")},
        {"truncated zip", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ef::Log::clearRecent();
        EXPECT_EQ(AssetBundle::fromMemory(bytes), nullptr);
        EXPECT_EQ(countLines("not a readable zip"), 1);
    }
}

TEST(AssetBundle, BrokenSpriteIsRefusedAndOthersStillLoad) {
    const Bytes spoiltPng = png(8, 8, 0xabcdefff);
    Bytes truncatedPng = png(16, 16, 0x11223344);
    truncatedPng.resize(truncatedPng.size() - 20);
    Bytes bundleBytes = zipOf({
        {"good.png", png(1, 1, 0xffffffff)},
        {"text.png", bytesOf("hello")},
        {"cut.png", truncatedPng},
        {"spoilt.png", spoiltPng},
    });
    // Spoil one byte of the stored entry: the archive's checksum no longer matches.
    auto at = std::search(bundleBytes.begin(), bundleBytes.end(), spoiltPng.begin(), spoiltPng.end());
    ASSERT_NE(at, bundleBytes.end());
    at[static_cast<long>(spoiltPng.size()) - 16] ^= 0x55;

    auto bundle = AssetBundle::fromMemory(bundleBytes);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->names(), (Names{"cut", "good", "spoilt", "text"}));
    for (const char* name : {"text", "cut", "spoilt"}) {
        SCOPED_TRACE(name);
        ef::Log::clearRecent();
        EXPECT_FALSE(bundle->loadSprite(name));
        EXPECT_EQ(countLines("is not a readable PNG"), 1);
    }
    EXPECT_TRUE(bundle->loadSprite("good"));
}
