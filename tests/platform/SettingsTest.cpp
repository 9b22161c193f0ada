#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/settings/Settings.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = ef::Settings::current(); }
    void TearDown() override {
        unsetenv("EMBERFALL_SETTINGS");
        ef::Settings::setCurrent(saved_);
    }
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }
    ef::Settings saved_;
    TempDir tmp_;
    const fs::path dir_ = tmp_.path;
};

TEST_F(SettingsTest, ShippedFileSetsEveryKeyAndFetchesTheCatalogueOverHttps) {
    const fs::path shipped = fs::path(EMBERFALL_SOURCE_DIR) / "data" / "settings.json";
    std::ifstream in(shipped);
    ASSERT_TRUE(in) << shipped;
    const auto doc = nlohmann::json::parse(in);
    for (auto key : ef::Settings::keys()) EXPECT_TRUE(doc.contains(std::string(key))) << key;
    EXPECT_EQ(doc.size(), ef::Settings::keys().size());

    ef::Settings::resetToBuiltIn();
    ASSERT_TRUE(ef::Settings::loadFile(shipped));
    EXPECT_EQ(ef::Settings::current().catalogueBaseUrl.rfind("https://", 0), 0u);
    EXPECT_FALSE(ef::Settings::current().adAppId.empty());
    EXPECT_TRUE(ef::Settings::current().caBundle.empty());
}

TEST_F(SettingsTest, AFileOverridesOnlyTheKeysItHolds) {
    ef::Settings base;
    base.bannerHost = "banners.base.test";
    base.feedbackMailbox = "base@test";
    ef::Settings::setCurrent(base);
    const auto file = write("over.json", R"({"feedbackMailbox": "other@test", "noSuchKey": "x"})");
    const auto result = ef::Settings::loadFile(file);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(ef::Settings::current().feedbackMailbox, "other@test");
    EXPECT_EQ(ef::Settings::current().bannerHost, "banners.base.test");
}

TEST_F(SettingsTest, BadFilesAreReportedAndChangeNothing) {
    ef::Settings base;
    base.adAppId = "kept";
    const std::vector<std::pair<std::string, fs::path>> cases{
        {"missing file", dir_ / "absent.json"},
        {"a directory", dir_},
        {"not JSON", write("a.json", "{\"adAppId\": \"x\",")},
        {"not an object", write("b.json", "[\"adAppId\"]")},
        {"non-string value", write("c.json", R"({"adAppId": "changed", "caBundle": 3})")},
        {"null value", write("d.json", R"({"adAppId": null})")},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        ef::Settings::setCurrent(base);
        const auto result = ef::Settings::loadFile(file);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
        EXPECT_EQ(ef::Settings::current().adAppId, "kept");
    }
}

TEST_F(SettingsTest, DefaultFileComesFromTheEnvironmentFirst) {
    setenv("EMBERFALL_SETTINGS", write("env.json", R"({"ratePackage": "com.example.env"})").c_str(), 1);
    ef::Settings base;
    base.twitterUrl = "https://stale.test";
    ef::Settings::setCurrent(base);
    const auto result = ef::Settings::loadDefaultFile();
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(ef::Settings::current().ratePackage, "com.example.env");
    EXPECT_EQ(ef::Settings::current().twitterUrl, "");  // starts again from the built-in values

    // A named file that is gone is an error, never a silent fallback to another file.
    setenv("EMBERFALL_SETTINGS", (dir_ / "gone.json").c_str(), 1);
    EXPECT_FALSE(ef::Settings::loadDefaultFile());

    unsetenv("EMBERFALL_SETTINGS");
    ASSERT_TRUE(ef::Settings::loadDefaultFile());
    EXPECT_EQ(ef::Settings::current().catalogueBaseUrl.rfind("https://", 0), 0u);  // the shipped file
}

}  // namespace
