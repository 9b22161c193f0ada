#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/UrlOpener.hpp"
#include "platform/settings/Settings.hpp"

namespace {

class NetUrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        ef::Settings s;
        s.storeWebUrl = "https://store.test/store/apps/details?id=";
        ef::Settings::setCurrent(s);
        ef::UrlOpener::setRecording(true);
        ef::UrlOpener::clearRecorded();
    }
    void TearDown() override {
        ef::UrlOpener::clearRecorded();
        ef::UrlOpener::setRecording(false);
        ef::Settings::setCurrent(saved_);
    }
    ef::Settings saved_;
};

TEST_F(NetUrlOpenerTest, LinksGoToTheOpenerAsOneArgument) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"market://details?id=com.larkmoor.dragonfort",
         "https://store.test/store/apps/details?id=com.larkmoor.dragonfort"},
        {"https://example.test/page?a=1&b=$(reboot);`id`|cat 'x' \"y\"",
         "https://example.test/page?a=1&b=$(reboot);`id`|cat 'x' \"y\""},
        {"mailto:feedback@example.test?subject=Emberfall&body=Brand%3A%20X%0A",
         "mailto:feedback@example.test?subject=Emberfall&body=Brand%3A%20X%0A"},
        {"HTTP://example.test/", "HTTP://example.test/"},
    };
    for (const auto& [url, opened] : cases) EXPECT_TRUE(ef::UrlOpener::open(url)) << url;
    const auto launches = ef::UrlOpener::recordedLaunches();
    ASSERT_EQ(launches.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(launches[i], (std::vector<std::string>{"xdg-open", cases[i].second}));
    }
}

TEST_F(NetUrlOpenerTest, RefusedLinksStartNothing) {
    for (const std::string url :
         {"file:///etc/passwd", "--help", "javascript:alert(1)", "market://search?q=dragons",
          "market://details?id=", "https://example.test/\nsecond line", ""}) {
        EXPECT_FALSE(ef::UrlOpener::open(url)) << url;
    }
    ef::Settings noStore;
    ef::Settings::setCurrent(noStore);
    EXPECT_FALSE(ef::UrlOpener::open("market://details?id=com.larkmoor.emberfall"));
    EXPECT_TRUE(ef::UrlOpener::recordedLaunches().empty());
}

}  // namespace
