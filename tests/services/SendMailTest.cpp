/*
 * Presses the mail, rating and social buttons and compares the links they open with exact expected
 * strings, read back from the recorder in UrlOpener. Settings, the shared preferences store, the
 * device overrides and the recorder are static state, so SetUp puts known values in place and
 * TearDown undoes them. Mail tests go through mailFor, which fakes a phone, sends one mail and
 * returns its link.
 */
#include <gtest/gtest.h>

#include "match/PrefKeys.hpp"
#include "platform/device/Device.hpp"
#include "platform/net/UrlOpener.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "services/FacebookAndTwitter.hpp"
#include "services/SendMail.hpp"
#include "support/SceneFixture.hpp"

using Strings = std::vector<std::string>;

namespace {

class SendMailTest : public SceneFixture {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        // Starts from a copy of the current settings, so fields not named here keep their values
        // and saved_ stays as it was for TearDown.
        ef::Settings s = saved_;
        s.feedbackMailbox = "feedback@maker.test";
        s.ratePackage = "com.maker.emberfall";
        s.storeWebUrl = "https://store.test/store/apps/details?id=";
        s.twitterUrl = "https://twitter.test/maker";
        s.facebookUrl = "https://facebook.test/maker";
        ef::Settings::setCurrent(s);
        ef::PreferencesStore::resetShared();
        ef::UrlOpener::setRecording(true);
        ef::UrlOpener::clearRecorded();
        emptyScene();
        panel = &scene().createObject("RateUsPanel");
        mail = &panel->addComponent<SendMail>();
    }
    void TearDown() override {
        // mailFor leaves its overrides in place when it returns, so they are lifted here;
        // otherwise the next test would see a faked phone.
        ef::Device::overrideModel(std::nullopt);
        ef::Device::overrideOperatingSystem(std::nullopt);
        ef::UrlOpener::setRecording(false);
        ef::UrlOpener::clearRecorded();
        ef::Settings::setCurrent(saved_);
        ef::PreferencesStore::resetShared();
    }
    // Returns the link only when exactly one was recorded. Any other count gives text such as "<0
    // links>", which matches no expected link and shows the count in the failure message.
    std::string mailFor(const std::string& model, const std::string& os) {
        ef::Device::overrideModel(model);
        ef::Device::overrideOperatingSystem(os);
        ef::UrlOpener::clearRecorded();
        mail->EmailUs();
        const Strings urls = ef::UrlOpener::recordedUrls();
        return urls.size() == 1 ? urls[0] : "<" + std::to_string(urls.size()) + " links>";
    }

    ef::Settings saved_;
    ef::SceneObject* panel = nullptr;
    SendMail* mail = nullptr;
};

TEST_F(SendMailTest, FeedbackMailIsOneExactMailtoLink) {
    const std::string expected =
        "mailto:feedback@maker.test?subject=Emberfall&body="
        "Please%20Enter%20your%20message%20here%0A%0A%0A%0A%20Game%20Name%3A%20Emberfall"
        "%0A%0A%0ADevice%20details%3A%0A%0ABrand%3A%20samsung%0A%0AModel%3A%20SM-G960F"
        "%0A%0AAndroid%20Version%3A%20Android%20OS%2010%20%0A%0AGame%20Version%3A%20" EMBERFALL_VERSION
        "%0A%0A________________________________%0A%0A";
    // The first word of the model becomes the brand, the second the model, and "Galaxy S9" is
    // dropped. The system is cut at the slash but keeps the space before it, hence "10%20%0A".
    EXPECT_EQ(mailFor("samsung SM-G960F Galaxy S9", "Android OS 10 / API-29 (QP1A.190711.020)"), expected);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RateUsRingsSet), 1);
}

TEST_F(SendMailTest, DeviceDetailsFromOddModelsAndSystems) {
    struct Case {
        std::string model, os, brandAndModel, system;
    };
    // One word leaves the model empty, and an empty name leaves both empty. A system without a
    // slash is kept whole, while "A/B/C" is cut at the first slash to "A". Non-ASCII letters are
    // escaped as their UTF-8 bytes, so "ä" becomes %C3%A4.
    const std::vector<Case> cases{
        {"Pixel", "Android 14 / API-34", "Brand%3A%20Pixel%0A%0AModel%3A%20%0A%0A", "Android%2014%20%0A"},
        {"", "Linux 6.1", "Brand%3A%20%0A%0AModel%3A%20%0A%0A", "Android%20Version%3A%20Linux%206.1%0A"},
        {"Bäcker+Söhne X1", "A/B/C", "Brand%3A%20B%C3%A4cker%2BS%C3%B6hne%0A%0AModel%3A%20X1%0A",
         "Version%3A%20A%0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string link = mailFor(c.model, c.os);
        EXPECT_NE(link.find(c.brandAndModel), std::string::npos) << link;
        EXPECT_NE(link.find(c.system), std::string::npos) << link;
        // Spaces must appear as %20 and a real plus as %2B, because some readers turn a bare plus
        // into a space.
        EXPECT_EQ(link.find('+'), std::string::npos);
        EXPECT_EQ(link.find(' '), std::string::npos);
        EXPECT_EQ(link.find('\n'), std::string::npos);
    }
}

TEST_F(SendMailTest, RatingOpensTheStorePageAndTheHideButtonClosesThePanel) {
    // Rated twice on purpose: the page opens both times, but the preference is set to 1 rather
    // than counted up.
    mail->GiveStar();
    mail->GiveStar();
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RateUsRingsSet), 1);
    EXPECT_EQ(ef::UrlOpener::recordedUrls(),
              (Strings(2, "https://store.test/store/apps/details?id=com.maker.emberfall")));
    mail->HidePanel();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SendMailTest, SocialButtonsOpenTheirPagesFromTheSettings) {
    FacebookAndTwitter& social = scene().createObject("Social").addComponent<FacebookAndTwitter>();
    social.Twitter();
    social.FacebookLike();
    social.rateusbutton();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ef::UrlOpener::recordedUrls(),
              (Strings{"https://twitter.test/maker", "https://facebook.test/maker",
                       "https://store.test/store/apps/details?id=com.maker.emberfall"}));
}

}  // namespace
