#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ef {

// The device's local-notifications service (desktop stand-in). Its schedule and the icon badge
// are kept in "notifications.json" in the data path, read again at every initialise (a launch).
// A scheduled reminder whose time has come by then puts its badge number on the icon, as the
// device would have while the game was not running. Main thread only.
class LocalNotifications {
  public:
    struct Button {
        std::string id;
        std::string title;
    };
    struct Scheduled {
        int id = 0;
        std::int64_t firstTriggerSeconds = 0;
        std::int64_t intervalSeconds = 0;
        std::string title;
        std::string text;
        std::map<std::string, std::string> userData;
        std::string profile;
        int badge = 0;
        std::int64_t scheduledAt = 0;  // clock seconds
        std::int64_t nextFire = 0;     // clock seconds
    };

    // One manager per process.
    static LocalNotifications& shared();

    // Reads the schedule and badge back and applies the reminders that fired meanwhile. True
    // when the service is usable (its state can be kept).
    bool initialize(bool handleReceivedNotifications, int startId, bool incrementalIds);
    int getBadge() const;
    void setBadge(int number);
    // A reminder after `firstTriggerSeconds`, then every `intervalSeconds`; replaces one with
    // the same identifier. Returns the identifier.
    int scheduleRepeating(std::int64_t firstTriggerSeconds, std::int64_t intervalSeconds,
                          const std::string& title, const std::string& text, int id,
                          const std::map<std::string, std::string>& userData, const std::string& profile,
                          int badgeNumber, const std::vector<Button>& buttons);

    const std::vector<Scheduled>& scheduled() const;
    bool initialized() const;

    // Tests: the clock (seconds), whether the service can be used, and a fresh process (the
    // file stays; the next initialise reads it).
    void setClock(std::function<std::int64_t()> clock);
    void setAvailable(bool available);
    void resetProcess();

    static constexpr const char* kFileName = "notifications.json";

    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

  private:
    LocalNotifications();
    bool save() const;
    std::int64_t now() const;

    std::function<std::int64_t()> clock_;
    bool available_ = true;
    bool initialized_ = false;
    int badge_ = 0;
    std::vector<Scheduled> scheduled_;
};

}  // namespace ef
