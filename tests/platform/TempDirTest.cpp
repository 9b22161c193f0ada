#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "support/TempDir.hpp"

namespace {

// The tests' scratch folders: each its own, gone afterwards with what it held, and a folder
// that cannot be made stops the test instead of sending its files elsewhere.
TEST(TempDir, EachIsFreshAndIsRemovedWithItsFiles) {
    std::filesystem::path kept;
    {
        TempDir a;
        TempDir b;
        EXPECT_NE(a.path, b.path);
        EXPECT_TRUE(std::filesystem::is_directory(a.path));
        EXPECT_TRUE(std::filesystem::is_empty(a.path));
        std::filesystem::create_directories(a / "inner");
        std::ofstream(a / "inner" / "file") << "x";
        kept = a.path;
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempDir, AFolderThatCannotBeMadeThrows) {
    // /proc takes no new folders, not even from root.
    const char* saved = getenv("TMPDIR");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TMPDIR", "/proc", 1);
    EXPECT_THROW(TempDir(), std::system_error);
    if (before)
        setenv("TMPDIR", before->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace
