#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"

// Schedules, once per installation, a repeating reminder that invites the player back, and
// clears the icon badge at every launch. The first one of a run stays for the whole run.
class LocalNotification : public ef::ComponentOf<LocalNotification> {
  public:
    enum class State1 { thirtyMinutes = 0, twoMinute = 1, fiveMinute = 2 };
    enum class State2 { oneDay = 0, oneMinute = 1, fiveMinute = 2 };

    static constexpr int LocalNotificationId = 1;
    static constexpr int ScheduledNotificationId = 2;
    static constexpr const char* kBannerPath = "/games/android/notificationbanner/";

    static LocalNotification* instance;
    std::string notificationTitle;
    std::string notificationText;
    State1 firstTriggerInSecond = State1::thirtyMinutes;
    State2 intervalSeconds = State2::oneDay;
    std::string profileName = "default";

    void awake() override;
    void onDestroy() override;

    void Initialize();

    static std::int64_t secondsOf(State1 delay);
    static std::int64_t secondsOf(State2 interval);
    // The notification's user data: its banner picture on the maker's server.
    static std::map<std::string, std::string> userData();

  private:
    ef::Routine InitializingNotification();
};
