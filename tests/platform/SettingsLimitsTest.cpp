// A settings file is read only up to its limit, and every value must have its key's type and
// range: anything else is refused whole, naming the file and the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings/Settings.hpp"

namespace fs = std::filesystem;

namespace {

class SettingsLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        std::string pattern = (fs::temp_directory_path() / "emberfall-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        ef::Settings::setCurrent(saved_);
        fs::remove_all(dir_);
    }
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }
    ef::Settings saved_;
    fs::path dir_;
};

TEST_F(SettingsLimits, EndlessOrLargeFilesAreRefusedUnread) {
    // Valid JSON padded with spaces: only its size is wrong.
    const std::string padded = "{\"adAppId\": \"x\"}" + std::string(ef::Settings::kMaxFileBytes, ' ');
    const std::string fits = "{\"adAppId\": \"x\"}" + std::string(ef::Settings::kMaxFileBytes - 16, ' ');
    for (const fs::path& file : {fs::path("/dev/zero"), write("padded.json", padded)}) {
        SCOPED_TRACE(file);
        ef::Settings::resetToBuiltIn();
        const auto r = ef::Settings::loadFile(file);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("larger than 64 KiB"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
        EXPECT_TRUE(ef::Settings::current().adAppId.empty());
    }
    ASSERT_EQ(fits.size(), ef::Settings::kMaxFileBytes);
    EXPECT_TRUE(ef::Settings::loadFile(write("fits.json", fits)));
    EXPECT_EQ(ef::Settings::current().adAppId, "x");
}

TEST_F(SettingsLimits, WrongTypesAndRangesNameTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"plainHttpToLoopback", R"({"plainHttpToLoopback": "yes"})"},
        {"plainHttpToLoopback", R"({"plainHttpToLoopback": 1})"},
        {"transferStallSeconds", R"({"transferStallSeconds": "15"})"},
        {"transferStallSeconds", R"({"transferStallSeconds": 0})"},
        {"transferMaxSeconds", R"({"transferMaxSeconds": -60})"},
        {"transferMaxSeconds", R"({"transferMaxSeconds": 1e300})"},
        {"transferMaxSeconds", R"({"transferMaxSeconds": 86401})"},
        {"storeWebUrl", R"({"storeWebUrl": false})"},
    };
    for (const auto& [key, text] : cases) {
        SCOPED_TRACE(text);
        ef::Settings::resetToBuiltIn();
        const fs::path file = write("s.json", text);
        const auto r = ef::Settings::loadFile(file);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(std::string("\"") + key + "\""), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
        EXPECT_EQ(ef::Settings::current().transferMaxSeconds, 60);
    }
    ASSERT_TRUE(ef::Settings::loadFile(
        write("ok.json",
              R"({"plainHttpToLoopback": true, "transferStallSeconds": 0.5, "transferMaxSeconds": 2})")));
    EXPECT_TRUE(ef::Settings::current().plainHttpToLoopback);
    EXPECT_EQ(ef::Settings::current().transferStallSeconds, 0.5);
    EXPECT_EQ(ef::Settings::current().transferMaxSeconds, 2);
}

}  // namespace
