/*
 * Checks which links UrlOpener passes to xdg-open and which it refuses, by reading back the
 * recorded launches as argument lists. A market link is first rewritten by putting the configured
 * store prefix before its package id, and the result must pass the checks too. Settings and
 * recording are shared by the tests, so the fixture sets them up and puts the settings back each
 * time.
 */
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
    // The first link shows the rewrite: its id is added to the prefix from SetUp. The others must
    // come out byte for byte, shell characters and upper-case scheme included.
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
        // Exactly two elements: the link stays one argument, spaces and quotes included, and no
        // shell splits it.
        EXPECT_EQ(launches[i], (std::vector<std::string>{"xdg-open", cases[i].second}));
    }
}

TEST_F(NetUrlOpenerTest, RefusedLinksStartNothing) {
    // A market link needs the details form with an id after it, and a line break spoils an
    // otherwise good address.
    for (const std::string url :
         {"file:///etc/passwd", "--help", "javascript:alert(1)", "market://search?q=dragons",
          "market://details?id=", "https://example.test/\nsecond line", ""}) {
        EXPECT_FALSE(ef::UrlOpener::open(url)) << url;
    }
    ef::Settings noStore;
    ef::Settings::setCurrent(noStore);
    // This id is well formed, so it is the settings just installed that get the link refused.
    EXPECT_FALSE(ef::UrlOpener::open("market://details?id=com.larkmoor.emberfall"));
    EXPECT_TRUE(ef::UrlOpener::recordedLaunches().empty());
}

TEST_F(NetUrlOpenerTest, LinkIsCheckedAsHandedOverWhateverSettingMadeIt) {
    // A store page prefix comes from the settings file: what it makes of a market link is
    // checked again at the opener, so a prefix cannot turn the link into an option or a file.
    for (const std::string prefix : {"--help ", "-", "file:///etc/", "javascript:alert(1)//",
                                     " https://x.test/", "https://x.test/\n--new-window "}) {
        SCOPED_TRACE(prefix);
        ef::Settings s;
        s.storeWebUrl = prefix;
        ef::Settings::setCurrent(s);
        // The first prefix, for example, would give "--help com.larkmoor.dragonfort", which a
        // program could read as an option.
        EXPECT_EQ(ef::UrlOpener::resolve("market://details?id=com.larkmoor.dragonfort"), "");
        EXPECT_FALSE(ef::UrlOpener::open("market://details?id=com.larkmoor.dragonfort"));
    }
    EXPECT_TRUE(ef::UrlOpener::recordedLaunches().empty());

    ef::Settings market;
    market.storeWebUrl = "market://details?id=";  // a device with a store app takes it as it is
    // Prefix plus id gives back the same market link, which the opener accepts in that form.
    ef::Settings::setCurrent(market);
    EXPECT_TRUE(ef::UrlOpener::open("market://details?id=com.larkmoor.dragonfort"));
    const auto launches = ef::UrlOpener::recordedLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0],
              (std::vector<std::string>{"xdg-open", "market://details?id=com.larkmoor.dragonfort"}));
}

}  // namespace
