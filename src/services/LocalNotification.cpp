/*
 * Sets up the notification service shortly after the component wakes, then decides from two stored
 * facts whether to schedule the reminder: the badge left on the icon and a preference that marks
 * the reminder as scheduled. The badge is read before it is reset, because its value makes the
 * first decision. The preference is written last and only when scheduling was requested, so a
 * launch that stops earlier leaves the question open for the next one.
 */
#include "services/LocalNotification.hpp"

#include "match/PrefKeys.hpp"
#include "platform/device/Device.hpp"
#include "platform/outside/LocalNotifications.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/Prefs.hpp"

LocalNotification* LocalNotification::instance = nullptr;

std::int64_t LocalNotification::secondsOf(State1 delay) {
    switch (delay) {
        case State1::thirtyMinutes:
            return 1800;
        case State1::twoMinute:
            return 120;
        case State1::fiveMinute:
            return 300;
    }
    return 0;
}

std::int64_t LocalNotification::secondsOf(State2 interval) {
    switch (interval) {
        case State2::oneDay:
            return 86400;
        case State2::oneMinute:
            return 60;
        case State2::fiveMinute:
            return 300;
    }
    return 0;
}

std::map<std::string, std::string> LocalNotification::userData() {
    // The picture is found by application identifier, so each game needs its own .webp of that
    // name under the banner path.
    return {{"image_url", "http://" + ef::Settings::current().bannerHost + kBannerPath +
                              ef::Device::applicationIdentifier() + ".webp"}};
}

void LocalNotification::awake() {
    if (instance != nullptr && instance != this) {
        ef::destroy(object());
        return;
    }
    instance = this;
    ef::SceneManager::dontDestroyOnLoad(object());
    startRoutine(InitializingNotification());
}

void LocalNotification::onDestroy() {
    // A duplicate destroyed in awake() also comes through here and must not clear the pointer to
    // the survivor.
    if (instance == this) instance = nullptr;
}

ef::Routine LocalNotification::InitializingNotification() {
    co_await ef::waitSeconds(0.5f);
    Initialize();
}

void LocalNotification::Initialize() {
    const std::map<std::string, std::string> data = userData();
    ef::LocalNotifications& notifications = ef::LocalNotifications::shared();
    const bool ready = notifications.initialize(true, 0, false);
    if (notifications.getBadge() == 1) {
        // A reminder fired since the last launch: clear it and schedule nothing now.
        notifications.setBadge(0);
        return;
    }
    notifications.setBadge(0);
    const std::string key = PrefKeys::notificationScheduled();
    // When the service is not ready the key stays 0, so a later launch tries again.
    if (!ready || ef::Prefs::getInt(key) != 0) return;
    // With the default settings the first reminder comes after 1800 seconds and then repeats every
    // 86400.
    notifications.scheduleRepeating(secondsOf(firstTriggerInSecond), secondsOf(intervalSeconds),
                                    notificationTitle, notificationText, ScheduledNotificationId, data,
                                    profileName, 1, {});
    ef::Prefs::setInt(key, 1);
}
