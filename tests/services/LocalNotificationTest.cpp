/*
 * Plays through several launches of the game to check when the reminder component schedules its
 * notification and when it only clears the icon's badge. A launch drops the scenes, makes the
 * notification service forget its process state and loads the menu scene again. What carries over
 * is the state the device holds and a preference stored under the application identifier, which
 * marks the reminder as scheduled. The test owns the clock, so days pass by adding seconds to
 * `now`.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ServicesTestSupport.hpp"
#include "platform/outside/LocalNotifications.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "services/LocalNotification.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Serves both as the application identifier in the settings and as the preference key the tests
// look up.
constexpr const char* kApp = "com.maker.emberfall";

class LocalNotificationTest : public SceneFixture {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        ef::Settings s = saved_;
        s.appIdentifier = kApp;
        s.bannerHost = "banners.maker.test";
        ef::Settings::setCurrent(s);
        ef::DataPath::set(data.path);
        ef::PreferencesStore::resetShared();
        service().resetProcess();
        service().setAvailable(true);
        // The clock reads `now` afresh at each call, so a test moves time by changing the member.
        // TearDown takes the clock away again because the lambda points into this fixture.
        service().setClock([this] { return now; });
        // The tests start this scene themselves with loadNow(0), which leaves them room to set a
        // badge or switch the service off first.
        addScene(
            "Menu",
            [](ef::Scene& scene) {
                LocalNotification& n =
                    scene.createObject("LocalNotification").addComponent<LocalNotification>();
                n.notificationTitle = "Dragons!";
                n.notificationText = "The village needs you";
            },
            false);
    }
    void TearDown() override {
        engine.scenes().reset();
        service().setClock({});
        service().resetProcess();
        ef::DataPath::set({});
        ef::PreferencesStore::resetShared();
        ef::Settings::setCurrent(saved_);
    }
    static ef::LocalNotifications& service() { return ef::LocalNotifications::shared(); }
    // A launch: a fresh process reads the device's state back, the menu scene starts.
    void launch() {
        engine.scenes().reset();
        service().resetProcess();
        engine.scenes().loadNow(0);
        // Just past the half second the component waits before it acts.
        stepSeconds(0.6f);
    }
    // What the device holds now, as a later launch would find it.
    void putBadgeOnDevice(int badge) {
        // Forgetting the process state straight after setting the badge means the next launch can
        // learn of it only from the device.
        service().initialize(true, 0, false);
        service().setBadge(badge);
        service().resetProcess();
    }

    services_test::TempDir data;
    ef::Settings saved_;
    // In seconds, the unit of the reminder's delays.
    std::int64_t now = 1'700'000'000;
};

TEST_F(LocalNotificationTest, FirstLaunchSchedulesOneRepeatingReminderAfterHalfASecond) {
    // Any badge but 1 will do here: 1 is what the reminder itself puts on the icon, and a launch
    // that finds it schedules nothing, as a later test shows.
    putBadgeOnDevice(3);
    engine.scenes().reset();
    service().resetProcess();
    engine.scenes().loadNow(0);
    // The two steps bracket the half second: nothing is stored at 0.4 s, and the reminder is there
    // at 0.6 s.
    stepSeconds(0.4f);
    EXPECT_FALSE(ef::Prefs::hasKey(kApp));
    stepSeconds(0.2f);

    ASSERT_EQ(service().scheduled().size(), 1u);
    const auto& s = service().scheduled()[0];
    EXPECT_EQ(s.id, LocalNotification::ScheduledNotificationId);
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(s.firstTriggerSeconds, 1800);
    EXPECT_EQ(s.intervalSeconds, 86400);
    EXPECT_EQ(s.badge, 1);
    EXPECT_EQ(s.title, "Dragons!");
    EXPECT_EQ(s.text, "The village needs you");
    EXPECT_EQ(s.profile, "default");
    EXPECT_EQ(s.userData,
              (std::map<std::string, std::string>{
                  {"image_url",
                   "http://banners.maker.test/games/android/notificationbanner/com.maker.emberfall.webp"}}));
    EXPECT_EQ(service().getBadge(), 0);
    EXPECT_EQ(ef::Prefs::getInt(kApp), 1);
}

TEST_F(LocalNotificationTest, SecondLaunchOnlyClearsTheBadge) {
    launch();
    ASSERT_EQ(service().scheduled().size(), 1u);
    const auto first = service().scheduled()[0];
    now += 600;
    putBadgeOnDevice(4);
    launch();
    ASSERT_EQ(service().scheduled().size(), 1u);
    // The clock has moved on 600 s, so a reminder scheduled anew would carry a later time than the
    // first one.
    EXPECT_EQ(service().scheduled()[0].scheduledAt, first.scheduledAt);
    EXPECT_EQ(service().getBadge(), 0);
}

TEST_F(LocalNotificationTest, AReminderThatFiredBeforeTheLaunchIsClearedAndNothingIsScheduled) {
    // An installation not scheduled yet whose icon shows a badge of 1.
    putBadgeOnDevice(1);
    launch();
    EXPECT_TRUE(service().scheduled().empty());
    EXPECT_EQ(service().getBadge(), 0);
    // The key stays unset, which is why the next launch, now without a badge, does schedule.
    EXPECT_FALSE(ef::Prefs::hasKey(kApp));
    launch();
    EXPECT_EQ(service().scheduled().size(), 1u);

    // The reminder fires while the game is away: the device puts its badge on the icon.
    now += 1800 + 86400 * 2 + 5;
    service().resetProcess();
    // Opens the service without the menu scene, so the fired badge can be seen before the
    // component clears it.
    ASSERT_TRUE(service().initialize(true, 0, false));
    EXPECT_EQ(service().getBadge(), 1);
    EXPECT_EQ(service().scheduled()[0].nextFire, service().scheduled()[0].scheduledAt + 1800 + 86400 * 3);
    service().resetProcess();
    launch();
    EXPECT_EQ(service().getBadge(), 0);
    EXPECT_EQ(service().scheduled().size(), 1u);
}

TEST_F(LocalNotificationTest, UnusableServiceSchedulesNothingAndTheNextLaunchTriesAgain) {
    service().setAvailable(false);
    launch();
    EXPECT_TRUE(service().scheduled().empty());
    // The key is written only when scheduling worked; were it set here, the next launch would take
    // the reminder as done.
    EXPECT_FALSE(ef::Prefs::hasKey(kApp));
    service().setAvailable(true);
    launch();
    EXPECT_EQ(service().scheduled().size(), 1u);
    EXPECT_EQ(ef::Prefs::getInt(kApp), 1);
}

TEST_F(LocalNotificationTest, ASecondCopyRemovesItsOwnObject) {
    launch();
    LocalNotification* first = LocalNotification::instance;
    ASSERT_NE(first, nullptr);
    // Unlike launch(), this keeps the running process, so the first component lives on through the
    // load and the one the menu builds anew has to give way.
    engine.scenes().loadNow(0);  // the menu again, in the same run
    stepFrames(2);
    EXPECT_EQ(LocalNotification::instance, first);
    EXPECT_EQ(scene().find("LocalNotification"), nullptr);
}

TEST(LocalNotificationDelays, TablesOfTheEnumerations) {
    using N = LocalNotification;
    EXPECT_EQ(N::secondsOf(N::State1::thirtyMinutes), 1800);
    EXPECT_EQ(N::secondsOf(N::State1::twoMinute), 120);
    EXPECT_EQ(N::secondsOf(N::State1::fiveMinute), 300);
    EXPECT_EQ(N::secondsOf(N::State2::oneDay), 86400);
    EXPECT_EQ(N::secondsOf(N::State2::oneMinute), 60);
    EXPECT_EQ(N::secondsOf(N::State2::fiveMinute), 300);
    // Values outside the enumerations give 0 seconds instead of one of the real delays.
    EXPECT_EQ(N::secondsOf(static_cast<N::State1>(7)), 0);
    EXPECT_EQ(N::secondsOf(static_cast<N::State2>(-1)), 0);
}

}  // namespace
